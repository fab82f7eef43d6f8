#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The timetable page's rules: the requests for the class's timetable records and the pupil's chosen
// electives, the addresses of the first record's picture (versioned for the page, bare for the photo
// browser), the fields of a new timetable picture, and the titles of the chosen electives' columns.
// Widget-free, so tested alone.
class QVSyllabusTool
{
public:
    static constexpr const char *kSyllabusPath = "rest/curriculum";
    static constexpr const char *kChoosedPath = "rest/elective/student/choosed";
    static constexpr int kRows = 100;
    static constexpr const char *kPicturePartName = "picture";
    static constexpr const char *kAddTitle = "添加";
    static constexpr const char *kCameraTitle = "相机";
    static constexpr const char *kAlbumTitle = "相册";
    static constexpr const char *kNoCameraTitle = "提示";
    static constexpr const char *kNoCameraText = "设备无照相机！";
    static constexpr const char *kUploadingText = "提交...";
    static constexpr const char *kUploadedText = "上传成功";
    static constexpr const char *kUploadFailedText = "发布失败，请检查网络连接！";
    // What the chosen electives say when there are none (a teacher has none of their own).
    static constexpr const char *kNoChoosedText = "暂无数据";
    // The reload after an accepted upload waits this long.
    static constexpr qint64 kReloadDelayMSecs = 100;
    // The segments: the timetable picture and the chosen electives.
    static constexpr int kPictureSegment = 0;
    static constexpr int kChoosedSegment = 1;
    static constexpr int kColumnCount = 4;
    // The column whose titles stand out (the time).
    static constexpr int kMarkedColumn = 2;

    QVSyllabusTool() = delete;

    static QVariantMap syllabusParameters(const QVariant &classId);
    static QString syllabusCacheName(const QVariant &classId);
    // A teacher has no pupil: the id is then 0.
    static QVariantMap choosedParameters(qint64 studentId);
    static QString choosedCacheName(qint64 studentId);

    // "<root>file/<schoolId>/curriculum/<id>.jpg?time=<updateTime, else createTime>" of `record`.
    static QString pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record);
    // The same without the time: what the photo browser opens.
    static QString browserUrl(const QString &root, qint64 schoolId, const QVariantMap &record);
    // The form of a new timetable picture of the class (the picture goes as part kPicturePartName).
    static QVariantMap uploadParameters(const QVariant &classId);

    // The chosen electives' column titles, each with its leading blank.
    static QStringList upperTitles();
    static QStringList lowerTitles();
    // What a chosen-elective row shows in its four columns.
    static QStringList rowTexts(const QVariantMap &record);
};
