#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What the add-record screen sends, without widgets: the fields of the multipart POST on "rest/grow"
// (the pictures travel in the part group "image"), the checks before it goes and the title that counts
// the chosen students.
class QVGrowRecordForm
{
public:
    static constexpr const char *kPath = "rest/grow";
    static constexpr const char *kPicturePart = "image";
    static constexpr const char *kPlaceholder = "请输入内容,记录孩子的成长点滴！";
    static constexpr const char *kEmptyText = "请输入成长记录内容";
    static constexpr const char *kNoStudentText = "请选择添加对象";
    static constexpr const char *kSendingText = "发布...";
    static constexpr const char *kFailedText = "发布失败，请稍后重试！";
    static constexpr const char *kDateFormat = "yyyy年MM月dd日 HH:mm";
    static constexpr const char *kFeedButtonTitle = "同时发布到班级微博";

    // Who the record is for: the student the opener named, or the students chosen in the class grid.
    enum AddType { StudentType = 0, ChooseType = 1 };

    struct Input
    {
        QString text;
        QDateTime date;
        QVariantList labels; // label records ("name", "code") in the order they were chosen
        QVariant classId;
        bool toWeibo = false;
        QVariantList students; // student records ("id", "name")
        bool allStudents = false;
    };

    QVGrowRecordForm() = delete;

    // The alert that stops the record: an empty text first, then nobody to add it for; none when it goes.
    static std::optional<QString> refusal(const QString &text, const QVariantList &students);
    static QVariantMap parameters(const Input &input);
    // The values under `key` of `records` joined with ","; the empty text for no record.
    static QString spellParameterWithData(const QVariantList &records, const QString &key);
    // Whole seconds of `date` since 1970 as milliseconds: always ending in 000.
    static qint64 timeValue(const QDateTime &date);
    // The title of the screen opened from the class grid: "点此选择添加给谁（chosen/count）".
    static QString chooseTitle(qsizetype chosen, qsizetype count);
};
