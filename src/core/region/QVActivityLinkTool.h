#pragma once

#include <QString>
#include <QVariantMap>

// Where the links of an activity lead. The activity page is the bureau's static page
// "<education root>/file/html/activity/<id>.html" (the root ends in "/", so the address holds a double
// slash; the id is one path segment). The record's "link" decides the detail button and the menu's
// link:
//   - the address of WeChat's official-account articles (with "http://"): the system opens it;
//   - "WeiChatNew…" / "WeiChatOld…": the app's official account inside WeChat, its web page / profile;
//   - any other http or https address: the app's web-view screen;
//   - anything else opens nothing.
class QVActivityLinkTool
{
public:
    enum class Route { None, System, WeChatWebPage, WeChatProfile, InAppWeb };

    QVActivityLinkTool() = delete;

    static QString pageAddress(const QString &educationRoot, const QVariantMap &activity);
    // The record's "link" as text; empty without one.
    static QString linkText(const QVariantMap &activity);
    // The link the menu shares: the record's link, else the activity page.
    static QString menuLink(const QString &educationRoot, const QVariantMap &activity);
    // What "在浏览器中打开" hands to the system: the menu's link, the activity page for a WeChat jump;
    // empty (nothing opens) when that is no http or https address.
    static QString browserLink(const QString &educationRoot, const QVariantMap &activity);
    // What the detail button does with `link`; `articleAddress` is the official-account article host.
    static Route detailRoute(const QString &link, const QString &articleAddress);

    static bool isWebAddress(const QString &link);
};
