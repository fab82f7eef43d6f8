#pragma once

#include <QString>

// What the demo seed (seed/demo.json) holds, for tests and the README to rely on. Every demo
// account's password is kPassword.
namespace sim::demo {

inline const QString kPassword = QStringLiteral("123456");

// A teacher at two schools: administrator (type 6) at kSchoolA with classes kClassA1 and kClassA2,
// subject teacher at kSchoolB with kClassB1.
inline const QString kTeacherAccount = QStringLiteral("13800000001");
// A parent whose two children attend kSchoolA: kStudentA1 in kClassA1, kStudentA2 in kClassA2.
inline const QString kParentAccount = QStringLiteral("13800000002");
// A parent account not linked to any child: its identity list is empty.
inline const QString kNoSchoolRoleAccount = QStringLiteral("13800000003");
// Further accounts: subject teachers and a parent at the second school.
inline const QString kSubjectTeacherAccount = QStringLiteral("13800000004");    // teacher 2002 at kSchoolA
inline const QString kSchoolBTeacherAccount = QStringLiteral("13800000005");    // teacher 2102 at kSchoolB
inline const QString kSchoolBParentAccount = QStringLiteral("13800000006");     // parent 3002 at kSchoolB
inline const QString kOtherClassTeacherAccount = QStringLiteral("13800000007"); // teacher 2003 of kClassA2

inline constexpr qint64 kEducationId = 1176;
inline constexpr qint64 kSchoolA = 101;
inline constexpr qint64 kSchoolB = 102;
inline constexpr qint64 kClassA1 = 1011;
inline constexpr qint64 kClassA2 = 1012;
inline constexpr qint64 kClassB1 = 1021;
inline constexpr qint64 kClassB2 = 1022;

inline constexpr qint64 kTeacherAtSchoolA = 2001; // kTeacherAccount's record at kSchoolA (type 6)
inline constexpr qint64 kTeacherAtSchoolB = 2101; // kTeacherAccount's record at kSchoolB (type 0)
inline constexpr qint64 kParent = 3001;           // kParentAccount's record
inline constexpr qint64 kNoSchoolRoleParent = 3003;
inline constexpr qint64 kStudentA1 = 4001;
inline constexpr qint64 kStudentA2 = 4002;

// Pupils without a parent account: one alone with her name in kClassA1, and two of one name
// (kNamesake) in kClassA2, told apart by their birthdays.
inline constexpr qint64 kUnlinkedStudent = 4005;
inline const QString kUnlinkedStudentName = QStringLiteral("周欣怡");
inline const QString kNamesake = QStringLiteral("陈思远");
inline constexpr qint64 kNamesakeBornInApril = 4012;     // "2016-04-18"
inline constexpr qint64 kNamesakeBornInSeptember = 4013; // "2016-09-02"

// The regions the seed holds (GET "rest/region"): every province, the cities of Jiangsu, Zhejiang
// and Shandong, and the districts of Nanjing, 青川 (code 330100), Ningbo and Qingdao. The schools lie in
// 青川市: kSchoolA in kSchoolADistrict (上城区), kSchoolB in 东湖区 (330105).
inline constexpr qint64 kSchoolADistrict = 330102;

// Health and check-in records. kStudentA1 (a girl, born 2019-05-12) and kStudentA2 (a boy, born
// 2017-08-20) have height and weight records over several years; kStudentA1's newest record
// (kNewestRecordDate) lies exactly on the upper height limit of her age. The term began on
// kTermBegin (a Monday); kClassA1's 30 pupils have check-ins for its first eight weeks.
inline const QString kNewestRecordDate = QStringLiteral("2026-03-10");
inline const QString kTermBegin = QStringLiteral("2025-09-01");
// A parent (3005) whose two children, kSiblingA and kSiblingB, attend kClassB2 at kSchoolB and have
// check-ins for the whole term of twenty weeks, across the year end.
inline const QString kSiblingsParentAccount = QStringLiteral("13800000009");
inline constexpr qint64 kSiblingA = 4014;
inline constexpr qint64 kSiblingB = 4015;

// The people of kClassA1 (GET "rest/teacher", "rest/student", "rest/parents"): 40 pupils with common
// surnames, a Latin name (kLatinNamedStudent) and a name that begins with a digit (kDigitNamedStudent);
// kStudentA1 has two parents (kParent, then kSecondParentOfStudentA1), kStudentWithOneParent one
// (3004) and most pupils none. Its teachers are kTeacherAtSchoolA, 2002 and kTeacherWithoutMobile,
// whose record leaves the contact number empty.
inline constexpr int kClassA1Pupils = 40;
inline constexpr qint64 kSecondParentOfStudentA1 = 3006;
inline constexpr qint64 kStudentWithOneParent = 4004;
inline constexpr qint64 kTeacherWithoutMobile = 2004;
inline constexpr qint64 kLatinNamedStudent = 4133;
inline constexpr qint64 kDigitNamedStudent = 4134;

inline constexpr qint64 kModuleWithSubMenu = 104; // bureau menu entry with "hasViriv" true

// The courses of every class (GET "rest/classesTeacher"): 语文, 数学, 英语, 物理 and 音乐, in this order;
// kTeacherAccount gives 数学 and 音乐 in each of its classes.
inline constexpr qint64 kChineseCourse = 501;
inline constexpr qint64 kMathCourse = 502;
inline constexpr qint64 kMusicCourse = 505;
// Exams of kClassA1 (GET "rest/exam"): 数学 has kMathUnitExam, then kMathMidterm; 语文 and 英语 one
// each; 音乐 none. Six pupils sit each; in kMathUnitExam one pupil scored 0 and kStudentA1 95, in
// kMathMidterm kStudentA1 has no score yet. kClassA2 has one 数学 exam.
inline constexpr qint64 kMathUnitExam = 9201;
inline constexpr qint64 kMathMidterm = 9202;
inline constexpr qint64 kMathExamOfClassA2 = 9211;
// Homework of kClassA1: 数学 with a picture, 英语 without; an activity of kClassA1 with a picture; a
// homework of kClassA2. kStudentA1 has handed in none of these four (only 8106 and the activity 8108);
// kHomeworkWithPicture has two other children's submissions (4007 with a picture, 4005 without) and
// three comments (kCommentByTeacher, kCommentByParent, then one by parent 3004).
inline constexpr qint64 kHomeworkWithPicture = 8104;
inline constexpr qint64 kHomeworkWithoutPicture = 8105;
inline constexpr qint64 kActivityWithPicture = 8107;
inline constexpr qint64 kHomeworkOfClassA2 = 8109;
inline constexpr qint64 kHomeworkDoneByStudentA1 = 8106;
inline constexpr qint64 kCommentByTeacher = 8301; // by kTeacherAtSchoolA
inline constexpr qint64 kCommentByParent = 8302;  // by kParent
// Stars of kClassA1 (GET "rest/star", newest first: kStarA1Third, kStarA1Second, kStarA1First), each
// with comments oldest first; kStarA1First has four: kStarCommentByTeacher (kTeacherAtSchoolA),
// kStarCommentByParent (kParent), one by parent 3004, then one by teacher 2002. kStarA1Second's
// "updateTime" is the empty text. Every other class has three stars too.
inline constexpr qint64 kStarA1First = 9101;
inline constexpr qint64 kStarA1Second = 9102;
inline constexpr qint64 kStarA1Third = 9103;
inline constexpr qint64 kStarCommentByTeacher = 9201;
inline constexpr qint64 kStarCommentByParent = 9202;
inline constexpr qint64 kStarCommentByOtherParent = 9203;
// The teacher showcase of kSchoolA (GET "rest/news" type 3): five records, 5201 first.
inline constexpr int kShowcaseCountA = 5;
// Knowledge points of kMathCourse in kClassA1, one with a picture and one without; kClassA1's 语文 has
// one more.
inline constexpr qint64 kKnowledgeWithPicture = 8403;
inline constexpr qint64 kKnowledgeWithoutPicture = 8404;

} // namespace sim::demo
