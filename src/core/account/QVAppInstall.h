#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "platform/services/ShareContent.h"

// What the "me" tab knows about installing the app and its help pages: the published install
// manifest and the update check against it, the install QR picture and page, the install share, the
// link an update opens, the maker's help and terms pages and the texts of the about page. Addresses
// are built on the configured roots; the bureau is always the default one, whoever is signed in.
class QVAppInstall
{
public:
    // Settings of QVConfigrationTool (with their defaults there).
    static constexpr const char *kDeveloperInfoSetting = "developerInfo";   // two lines naming the maker
    static constexpr const char *kServiceHotlineSetting = "serviceHotline"; // after "服务热线："
    static constexpr const char *kHelpSiteRootSetting = "helpSiteRoot";     // no trailing slash
    // "%1" takes the https address of the install manifest.
    static constexpr const char *kInstallLinkTemplateSetting = "installLinkTemplate";

    static constexpr const char *kManifestFileName = "education.plist";
    // The manifest the install link names (the one for current systems).
    static constexpr const char *kInstallManifestFileName = "education1.plist";
    static constexpr const char *kCheckingText = "检测中...";
    static constexpr const char *kShareText =
        "想实时查看孩子在校情况吗？发通知，留作业，查成绩……扫码或点击下载最新家校沟通神器。";
    static constexpr const char *kShareTitle = "Qindra官方手机应用";

    enum class PageKind { Help = 0, Terms = 1 };

    // The result of an update check.
    struct Check
    {
        enum class Result { UpToDate, NewVersion, Unreadable };
        Result result = Result::Unreadable;
        QString publishedVersion; // set for NewVersion
    };

    QVAppInstall() = delete;

    // The manifest's path on the education root: "education/1176/education.plist".
    static QString manifestPath();
    // The install QR picture: "%@/education/%@/install_store.png" on the education root (which
    // already ends with a slash, so the address holds a double slash).
    static QUrl qrCodeUrl();
    // The install page, the shared link: the education root + "education/1176/install.html".
    static QString installPageUrl();
    // What "更新" opens: the configured template around the https address of the current manifest.
    static QUrl installLink();

    // Compares the manifest an update check received (the raw answer) with `installedVersion` as
    // texts: equal is UpToDate, any other text a NewVersion (versions are not ordered); an answer that
    // is no readable manifest, or lacks the version, is Unreadable and never offers an update.
    static Check evaluateManifest(const QVariant &answer, const QString &installedVersion);

    // The help or terms page on the maker's site: "%@/help.html" or "%@/privacy.html".
    static QUrl pageUrl(PageKind kind);
    static QString pageTitle(PageKind kind);

    // The install share with the QR picture (sent as JPEG by the kit).
    static platform::ShareContent shareContent(const QImage &qrCode);

    static QString developerInfo();
    static QString serviceHotlineText(); // "服务热线：" + the number
    // "V%@" with the app's version; empty when the program has no version.
    static QString versionText();
};
