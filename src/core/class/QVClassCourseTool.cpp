/*
 * Holds the fixed choices for class courses: cover images by course name, the course list's path,
 * parameters and cache name, and the page each row or button leads to. Cover lookups share one
 * linear search over a table with a fallback. Navigation isn't carried out here: a tap's index
 * becomes a Destination, a class name plus properties, or nothing for an unknown index. The user
 * type changes only the list path and the scores page, while the class id is read from QVUserTool
 * at call time.
 */
#include "core/class/QVClassCourseTool.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
// One table row; both pointers refer to string literals, which lets the tables be constexpr.
struct CourseCover
{
    const char *name;
    const char *image;
};

// First match wins.
constexpr CourseCover kShelfCovers[] = {
    {"物理", "course_wuli"},   {"化学", "course_huaxue"}, {"政治", "course_zhengzhi"},
    {"历史", "course_lishi"},  {"地理", "course_dili"},   {"生物", "course_shengwu"},
    {"数学", "course_shuxue"}, {"语文", "course_yuwen"},  {"英语", "course_yingyu"},
    {"英文", "course_yingyu"},
};

// Names missing here, English among them, get the fallback that rowCoverImageName() passes.
constexpr CourseCover kRowCovers[] = {
    {"语文", "my_class_course_chinese"},       {"政治", "my_class_course_chinese"},
    {"历史", "my_class_course_chinese"},       {"地理", "my_class_course_chinese"},
    {"品德与社会", "my_class_course_chinese"}, {"思想品德", "my_class_course_chinese"},
    {"数学", "my_class_course_math"},          {"生物", "my_class_course_math"},
    {"物理", "my_class_course_math"},          {"化学", "my_class_course_math"},
    {"代数", "my_class_course_math"},
};

QString coverOf(const QString &courseName, const CourseCover *begin, const CourseCover *end,
                const char *fallback)
{
    // Whole-name comparison: "数学" matches, but a longer name containing it goes to the fallback.
    // Names are decoded as UTF-8 because they are Chinese; image names are plain ASCII.
    for (const CourseCover *cover = begin; cover != end; ++cover)
        if (courseName == QString::fromUtf8(cover->name))
            return QString::fromLatin1(cover->image);
    return QString::fromLatin1(fallback);
}

// Passes on only the course's id. If the course has none, the "courseId" key is still present,
// with an invalid QVariant.
QVClassCourseTool::Destination courseIdPage(const char *className, const QVariantMap &course)
{
    return {QString::fromLatin1(className),
            {{QStringLiteral("courseId"), course.value(QStringLiteral("courseId"))}}};
}

// Hands over the whole course map, unlike courseIdPage(), and is shared by the pop-up and the
// course row so both open the page with the same fields.
QVClassCourseTool::Destination resourcesPage(const QVariantMap &course)
{
    return {QStringLiteral("QVResourceListViewController"),
            {{QStringLiteral("resourceType"), 2}, {QStringLiteral("courseInfo"), course}}};
}
} // namespace

QString QVClassCourseTool::courseImageName(const QString &courseName)
{
    return coverOf(courseName, std::begin(kShelfCovers), std::end(kShelfCovers), kPlainCover);
}

QString QVClassCourseTool::rowCoverImageName(const QString &courseName)
{
    return coverOf(courseName, std::begin(kRowCovers), std::end(kRowCovers), "my_class_course_en");
}

QString QVClassCourseTool::coursesPath(int userType)
{
    return userType == QVUserTool::kUserTypeTeacher ? QStringLiteral("rest/classesTeacher/teacher")
                                                    : QStringLiteral("rest/classesTeacher");
}

QVariantMap QVClassCourseTool::coursesParameters()
{
    // Asks for page 0 with up to kCourseRows rows, so a single request brings at most 100 courses.
    return {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kCourseRows}};
}

QString QVClassCourseTool::coursesCacheName()
{
    // The class id fills the name's placeholder, which keeps the cached lists of different classes
    // apart.
    return QString::fromLatin1(QVCacheNames::kClassCourseCacheName)
        .arg(VariantValue::textValue(QVUserTool::currentClassId()));
}

QVariantList QVClassCourseTool::popRows()
{
    // Titles and descriptions hold Chinese text and need fromUtf8(); fromLatin1() would garble
    // them.
    const auto row = [](const char *image, const char *title, const char *desc) {
        return QVariantMap{{QStringLiteral("image"), QString::fromLatin1(image)},
                           {QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("desc"), QString::fromUtf8(desc)}};
    };
    // The order is tied to popDestination(), which goes by row index: moving an entry here means
    // moving its case there.
    return {row("course_pop_disk", "课程资料", "知识点、微课堂，统统在这里哈~"),
            row("course_pop_wq", "错题管理", "典型错题全纪录，考前复习好帮手~"),
            row("course_pop_result", "成绩查询", "在这里可以查询所有考试成绩呦~")};
}

std::optional<QVClassCourseTool::Destination>
QVClassCourseTool::popDestination(int row, const QVariantMap &course, int userType)
{
    // These indexes aren't those of rowDestination(): the pop-up has no homework entry, so 1 is
    // wrong questions here but homework there, and scores is 2 here but 3 there.
    switch (row) {
    case 0:
        return resourcesPage(course);
    case 1:
        return courseIdPage("QVWrongQuestionViewController", course);
    case 2:
        return scoresDestination(course, userType);
    default:
        return std::nullopt;
    }
}

std::optional<QVClassCourseTool::Destination>
QVClassCourseTool::rowDestination(int tag, const QVariantMap &course, int userType)
{
    switch (tag) {
    case 0:
        return resourcesPage(course);
    case 1:
        // Homework receives the complete course under "courseData", whereas the resources page
        // expects it under "courseInfo".
        return Destination{QStringLiteral("QVHomeworkViewController"),
                           {{QStringLiteral("courseData"), course}, {QStringLiteral("aType"), 0}}};
    case 2:
        return courseIdPage("QVWrongQuestionViewController", course);
    case 3:
        return scoresDestination(course, userType);
    default:
        return std::nullopt;
    }
}

QVClassCourseTool::Destination QVClassCourseTool::scoresDestination(const QVariantMap &course, int userType)
{
    // Both pages take the same single "courseId" field, so only the class name depends on the user
    // type.
    return courseIdPage(userType == QVUserTool::kUserTypeTeacher ? "QVExamsListViewController"
                                                                 : "QVScoreBookViewController",
                        course);
}
