#pragma once

// The names of the app's cache folders and files, each spelled once here.
namespace QVCacheNames {

// The per-user response cache, in Documents of the app home. The start-up creates it.
inline constexpr const char *kCacheFolderName = "ZR_locate_cache_folder";

// Response cache names of the lists. Each list has a name of its own, so no list ever shows another
// list's answer: the school tab's latest news per school, the school's overview and news lists per
// school (and per kind of news), the school's notices per school, apart from the bureau's overview and
// the detail pages.
inline constexpr const char *kSchoolLatestNewsCacheName = "get_schoolNews_%1";      // school id
inline constexpr const char *kSchoolOverViewCacheName = "get_schoolOverView_%1";    // school id
inline constexpr const char *kSchoolNewsListCacheName = "get_schoolNewsList_%1_%2"; // school id, type
inline constexpr const char *kSchoolNoticeCacheName = "get_school_notice2_%1";      // school id
inline constexpr const char *kEducationOverViewCacheName = "get_news_0";
inline constexpr const char *kNewsDetailCacheName = "get_news_detail_%1"; // news id
// The detail page's other kinds, each by its record id. Regional news keeps a name of its own: its ids
// are the bureau's and may equal a school news id.
inline constexpr const char *kEducationNewsDetailCacheName = "get_education_news_detail_%1";
inline constexpr const char *kCookDetailCacheName = "get_cook_school_%1";
// The school's teacher showcase and its cookbook list, per school id. The list's name is its own:
// the cookbook detail's name carries an item id, which may equal a school id.
inline constexpr const char *kTeacherShowcaseCacheName = "get_teacher_%1";
inline constexpr const char *kCookbookListCacheName = "get_cook_school_list_%1";
inline constexpr const char *kElectiveDetailCacheName = "get_class_elective_detail_%1";
inline constexpr const char *kKnowledgeDetailCacheName = "get_class_knowledge_detail_%1";
inline constexpr const char *kProcedureDetailCacheName = "get_procedure_detail_%1";
// The class tab's notices and broadcasts (all pages loaded) and a class's students, per class id.
inline constexpr const char *kClassBroadcastCacheName = "get_class_broadcast_%1";
// The class broadcast list (class id) keeps a name apart from the class tab's mixed list, and one
// broadcast's detail is cached by its id.
inline constexpr const char *kClassBroadcastListCacheName = "get_class_broadcast_list_%1";
inline constexpr const char *kBroadcastDetailCacheName = "get_school_broadcast_detail_%1";
inline constexpr const char *kClassStudentCacheName = "get_class_contents_student_%1";
// The courses of a class (class id): the publish form's course chooser and the class's courses page
// share it.
inline constexpr const char *kClassCourseCacheName = "get_class_classesTeacher_%1";
// A course's exams in a class (class id, course id), for its teachers. The scores of one exam for a
// teacher (class id, course id, exam id: one exam's scores never stand in for another's) and a pupil's
// scores in a course (pupil id, course id).
inline constexpr const char *kClassCourseExamCacheName = "get_class_course_exam_teacher_%1_%2";
inline constexpr const char *kTeacherScoreCacheName = "get_class_course_score_teacher_%1_%2_%3";
// The resource lists: the tags per school, the school's list per school, and the other lists per
// course record ("id", "courseId") and filter (grade, tag, file type, subject); "(null)" for a missing one.
inline constexpr const char *kResourceTagCacheName = "get_resourceTag_%1";
inline constexpr const char *kSchoolResourceCacheName = "get_school_resourceData_%1";
inline constexpr const char *kResourceListCacheName = "get_recourseData_%1_%2_%3_%4_%5_%6";
// The school's courses on the school resources page, per school id.
inline constexpr const char *kSchoolCourseCacheName = "get_classCourse_%1";
// The classroom videos of a course in a class (class id, course id: two courses of one class never
// show each other's videos) and the cloud disks: the school's (school id) and a class's (class id),
// whose names differ so that a school and a class with the same id never share a list.
inline constexpr const char *kCourseVideoCacheName = "get_class_classesVideo_%1_%2";
inline constexpr const char *kSchoolCloudDiskCacheName = "get_school_download_%1";
inline constexpr const char *kClassCloudDiskCacheName = "get_class_download_%1";
inline constexpr const char *kStudentScoreCacheName = "get_class_course_score_student_%1_%2";
// The timetable records of a class (class id), a pupil's chosen electives (pupil id), the electives a
// pupil may choose or a teacher gives (pupil id; 0 for a teacher), and the pupils of an elective
// (elective id).
inline constexpr const char *kCurriculumCacheName = "get_class_curriculum_%1";
inline constexpr const char *kChoosedElectiveCacheName = "get_class_elective_student_choosed_%1";
inline constexpr const char *kElectiveListCacheName = "get_class_elective__%1";
inline constexpr const char *kElectiveStudentsCacheName = "get_class_elective_students_%1";

// The health screen's growth standard per gender (standards of one gender never stand in for the
// other's) and a pupil's health records.
inline constexpr const char *kHealthStandardCacheName = "get_healthStandard_data_%1"; // gender
inline constexpr const char *kHealthRecordsCacheName = "get_health_%1";               // pupil id
// The safety check-in lists: a class's for its teacher, and one pupil's for the parent (keyed by the
// pupil, so that siblings in one class never share a list).
inline constexpr const char *kTeacherSecurityCacheName = "get_class_teacher_security_%1"; // class id
inline constexpr const char *kParentSecurityCacheName = "get_class_security_%1_parent";   // pupil id

} // namespace QVCacheNames
