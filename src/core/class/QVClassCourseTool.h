#pragma once

#include <optional>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The rules of the class's courses: the cover each course gets on the shelf and in a course row, the
// course list's request for the current class by user type, the rows of the course pop-up, and which
// page each pop-up row and each row button opens with which fields. Widget-free, so tested alone.
class QVClassCourseTool
{
public:
    static constexpr const char *kPlainCover = "course_qita";
    static constexpr int kCourseRows = 100;
    static constexpr const char *kSyllabusTitle = "课程表";

    // A page opened by class name through the screen registry, with the fields it is given.
    struct Destination
    {
        QString className;
        QVariantMap properties;
    };

    QVClassCourseTool() = delete;

    // The shelf's cover by the exact course name; kPlainCover for any other name.
    static QString courseImageName(const QString &courseName);
    static bool isPlainCover(const QString &imageName) { return imageName == QLatin1String(kPlainCover); }
    // A course row's cover by the exact course name: the language group, then the science group, else
    // the foreign-language cover.
    static QString rowCoverImageName(const QString &courseName);

    // A teacher's own courses of the current class, everybody else's the whole class's.
    static QString coursesPath(int userType);
    static QVariantMap coursesParameters();
    static QString coursesCacheName();

    // The pop-up's three rows: "image", "title" and "desc".
    static QVariantList popRows();
    // Pop-up row 0 resources, 1 wrong questions, 2 scores; none for any other row.
    static std::optional<Destination> popDestination(int row, const QVariantMap &course, int userType);
    // Course row button 0 resources, 1 the course's homework, 2 wrong questions, 3 scores; none else.
    static std::optional<Destination> rowDestination(int tag, const QVariantMap &course, int userType);
    // A teacher's exam list of the course, everybody else's score book of it.
    static Destination scoresDestination(const QVariantMap &course, int userType);
};
