#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the feed composer sends, without widgets: the text (1 to 300 UTF-16 units) and the post's class,
// "classesId" the current class for a class post (kind 0), 0 for a school post (kind 1), none for any
// other kind. The pictures travel in the part group "pic".
class QVWeiboPostForm
{
public:
    static constexpr qsizetype kMaxLength = 300;
    static constexpr const char *kPath = "rest/weibo";
    static constexpr const char *kPicturePart = "pic";
    static constexpr const char *kEmptyText = "请输入内容";
    static constexpr const char *kTooLongText = "内容不能超过300个字";
    static constexpr const char *kFailedText = "发布失败，请稍后重试！";
    static constexpr const char *kSendingText = "发送...";

    enum class Refusal { Empty, TooLong };

    QVWeiboPostForm() = delete;

    // Why the text cannot go; none when it can.
    static std::optional<Refusal> refusal(const QString &text);
    static QVariantMap parameters(int weiboType, const QString &text, const QVariant &currentClassId);
};
