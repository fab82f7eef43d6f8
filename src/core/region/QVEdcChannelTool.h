#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// What a tap on an official channel offers: in this order the microblog ("url", "官方微博"), the web
// site ("officialUrl", "官方网址") and the WeChat account ("weixin", "官方微信：<name>"), each only when
// the record holds it as non-empty text. One choice is carried out at once; two or three go to a sheet.
class QVEdcChannelTool
{
public:
    struct Action
    {
        QString type;  // "url", "officialUrl" or "weixin"
        QString data;  // the record's value under that key, as text
        QString title; // the sheet's row
    };

    static constexpr const char *kCopiedText = "微信号复制成功";

    QVEdcChannelTool() = delete;

    static QList<Action> actionsFor(const QVariantMap &channel);
    // "<education root>file/<bureau>/weibo/<id>.jpg?time=".
    static QString logoUrl(const QString &educationRoot, const QString &educationId,
                           const QVariantMap &channel);
};
