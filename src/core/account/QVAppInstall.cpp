/*
 * Builds the addresses, texts and share content for installing the app, and compares a published
 * manifest's version with the installed one. Roots, the link template and the maker's texts come
 * from QVConfigrationTool at each call, so nothing is cached here. The fetched manifest is handed
 * in by the caller; evaluateManifest only interprets it and does no request itself.
 */
#include "core/account/QVAppInstall.h"

#include <QCoreApplication>

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "platform/foundation/InstallManifest.h"

namespace {
QString bureau()
{
    return QString::fromLatin1(QVUserTool::kDefaultEducationId);
}
} // namespace

QString QVAppInstall::manifestPath()
{
    return QStringLiteral("education/%1/%2").arg(bureau(), QString::fromLatin1(kManifestFileName));
}

QUrl QVAppInstall::qrCodeUrl()
{
    // Both texts go into one arg call, so a percent sign followed by a digit in the root is not
    // taken for a place marker.
    return QUrl(QStringLiteral("%1/education/%2/install_store.png")
                    .arg(QVConfigrationTool::educationRoot(), bureau()));
}

QString QVAppInstall::installPageUrl()
{
    // No slash is added, so the education root has to end with one.
    return QVConfigrationTool::educationRoot() + QStringLiteral("education/%1/install.html").arg(bureau());
}

QUrl QVAppInstall::installLink()
{
    QUrl manifest(
        QVConfigrationTool::educationRoot() +
        QStringLiteral("education/%1/%2").arg(bureau(), QString::fromLatin1(kInstallManifestFileName)));
    // Changing the scheme keeps an explicit port, and port 80 would then be asked for https.
    // Setting -1 removes it so that the https default applies; other explicit ports stay.
    manifest.setScheme(QStringLiteral("https"));
    if (manifest.port() == 80)
        manifest.setPort(-1);
    const QString linkTemplate = QVConfigrationTool::value(kInstallLinkTemplateSetting);
    return QUrl(linkTemplate.arg(manifest.toString(QUrl::FullyEncoded)));
}

QVAppInstall::Check QVAppInstall::evaluateManifest(const QVariant &answer, const QString &installedVersion)
{
    // The client hands a body that is no JSON over as text; anything else is no manifest.
    if (answer.typeId() != QMetaType::QString)
        return {};
    const std::optional<QString> published =
        platform::InstallManifest::bundleVersion(answer.toString().toUtf8());
    // An empty Check has the result Unreadable by its default, so both early returns report no
    // update.
    if (!published)
        return {};
    if (*published == installedVersion)
        return {Check::Result::UpToDate, QString()};
    // Any difference counts: with 1.3 installed, a published 1.2 is also reported as NewVersion.
    return {Check::Result::NewVersion, *published};
}

QUrl QVAppInstall::pageUrl(PageKind kind)
{
    const QString root = QVConfigrationTool::value(kHelpSiteRootSetting);
    // The root is joined with a slash here, unlike the education root, so its setting must not end
    // with one.
    return QUrl(kind == PageKind::Help ? QStringLiteral("%1/help.html").arg(root)
                                       : QStringLiteral("%1/privacy.html").arg(root));
}

QString QVAppInstall::pageTitle(PageKind kind)
{
    return kind == PageKind::Help ? QStringLiteral("使用帮助") : QStringLiteral("服务协议");
}

platform::ShareContent QVAppInstall::shareContent(const QImage &qrCode)
{
    platform::ShareContent content;
    content.text = QString::fromUtf8(kShareText);
    content.title = QString::fromUtf8(kShareTitle);
    // The shared link is the install page, not the manifest link of installLink.
    content.url = installPageUrl();
    content.image = qrCode;
    return content;
}

QString QVAppInstall::developerInfo()
{
    return QVConfigrationTool::value(kDeveloperInfoSetting);
}

QString QVAppInstall::serviceHotlineText()
{
    return QStringLiteral("服务热线：") + QVConfigrationTool::value(kServiceHotlineSetting);
}

QString QVAppInstall::versionText()
{
    // A program that set no version has none to show: a bare "V" would read as a fault.
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QString() : QStringLiteral("V") + version;
}
