#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the notice and broadcast composer sends: the checks of the input before a post, the post's
// text fields and clip, its path and the recording file. Widget-free, so the rules are tested alone.
class QVAddNoticeForm
{
public:
    static constexpr int kSchoolNotice = 0;   // to the school's teachers and/or parents
    static constexpr int kClassBroadcast = 1; // to the current class
    static constexpr const char *kNoTitleText = "请输入标题";
    static constexpr const char *kNoContentText = "请输入内容"; // also the text view's placeholder
    static constexpr const char *kNoTargetText = "你必须至少选择一个发送对象";
    static constexpr const char *kPostFailedText = "发布失败，请稍后重试！";
    static constexpr const char *kSendingText = "发送...";
    static constexpr const char *kRecordFileName = "addNoticeWord";
    static constexpr const char *kRecordFileType = "aac";

    struct Input
    {
        int addType = kSchoolNotice;
        QString title;
        QString description;
        bool pushTeacher = false;
        bool pushParent = false;
        bool sign = false;
        // Whole seconds of the recorded clip; under 1 means no clip.
        qint64 recordTime = 0;
        // The clip's bytes, read only when there is a clip.
        QByteArray voice;
        QVariant classId;
    };

    QVAddNoticeForm() = delete;

    // The alert text that stops a post of `input`; none when it may go. An unknown type never posts
    // and has no alert either: check isKnownType first.
    static std::optional<QString> refusalText(const Input &input);
    static bool isKnownType(int addType);
    // "rest/notice2" or "rest/broadcast".
    static QString path(int addType);
    // "0" teachers only, "1" parents only, "2" both.
    static QString targetIds(bool pushTeacher, bool pushParent);
    // Whether a clip of `recordTime` whole seconds goes with the post.
    static bool hasClip(qint64 recordTime) { return recordTime >= 1; }
    // The post's fields: texts, and "voice" (the clip's bytes) only with a clip.
    static QVariantMap parameters(const Input &input);
    // The clip's length as the composer counts it: whole seconds, truncated.
    static qint64 wholeSeconds(double seconds);
    // "addNoticeWord.aac" in the app's temporary folder: recorded, listened to and uploaded.
    static QString recordFilePath();
};
