/*
 * Answers settings by key from three layers: values set at run time, then the configuration file,
 * then the built-in defaults. The first lookup reads the file into state shared by the whole
 * process, and later lookups reuse it until reload() is called. The address and code helpers get
 * their text through value() and so follow the same order.
 */
#include "core/QVConfigrationTool.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include "core/QindraOptions.h"
#include "core/account/QVAppInstall.h"
#include "platform/foundation/AppHome.h"

namespace {
// Loading refills fromFile but leaves overrides alone, so a value set before the first lookup
// still wins over the file.
struct ConfigState
{
    bool loaded = false;
    QHash<QString, QString> fromFile;
    QHash<QString, QString> overrides;
};

ConfigState &state()
{
    static ConfigState s;
    return s;
}

const QHash<QString, QString> &defaults()
{
    // The last four keys are spelled out as text, so a change of spelling here must be made where
    // they are read too. A key missing from this table, the file and the overrides reads as a null
    // string.
    static const QHash<QString, QString> values = {
        {QVConfigrationTool::kServerAddress, QStringLiteral("https://app.qindra-bureau.cn")},
        {QVConfigrationTool::kAppCode, QStringLiteral("5f1d7a0c3b9e4e2a8c6d0b7f41a2e9c3")},
        {QVConfigrationTool::kImAppKey, QStringLiteral("qindra#brell")},
        {QVConfigrationTool::kImApnsCertName, QStringLiteral("qindra_push")},
        {QVConfigrationTool::kImPassword, QStringLiteral("Qindra#im2015")},
        {QVConfigrationTool::kImHost, QString()},
        {QVConfigrationTool::kImPort, QStringLiteral("5222")},
        {QVConfigrationTool::kImDomain, QStringLiteral("im.qindra.test")},
        {QVConfigrationTool::kImRoomsDomain, QStringLiteral("rooms.im.qindra.test")},
        {QVConfigrationTool::kImUploadService, QStringLiteral("upload.im.qindra.test")},
        {QVConfigrationTool::kImUploadAddress, QString()},
        {QVConfigrationTool::kImTrustedCertificate, QString()},
        {QVConfigrationTool::kImPushService, QStringLiteral("push.im.qindra.test")},
        {QVConfigrationTool::kAnalyticsAppKey, QStringLiteral("531262bf005c77d86b5b0dd0")},
        {QVConfigrationTool::kPushAppKey, QStringLiteral("qindra-push")},
        {QVConfigrationTool::kShareAppKey, QStringLiteral("qindra-share")},
        {QVConfigrationTool::kWeChatAppId, QStringLiteral("wx0000000000000000")},
        {QVConfigrationTool::kWeChatAppSecret, QStringLiteral("00000000000000000000000000000000")},
        {QVConfigrationTool::kSinaWeiboAppKey, QStringLiteral("0000000000")},
        {QVConfigrationTool::kSinaWeiboAppSecret, QStringLiteral("00000000000000000000000000000000")},
        {QVConfigrationTool::kSinaWeiboRedirectUri, QStringLiteral("https://www.qindra-bureau.cn")},
        {QVConfigrationTool::kInstallPage, QStringLiteral("education/1176/install.html")},
        {QVConfigrationTool::kWeChatArticleAddress, QStringLiteral("http://mp.weixin.qq.com")},
        {QVConfigrationTool::kWeChatOfficialUserName, QStringLiteral("gh_qindra_edu")},
        {QVConfigrationTool::kSupportMail, QStringLiteral("support@qindra-bureau.cn")},
        {QVConfigrationTool::kSupportCcMail, QStringLiteral("bugs@qindra-bureau.cn")},
        {QVConfigrationTool::kRegistrationDistrictCode, QStringLiteral("330102")},
        {QVConfigrationTool::kRegionPortalAddress, QStringLiteral("https://www.qingchuan-edu.cn/")},
        {QVAppInstall::kDeveloperInfoSetting,
         QStringLiteral("Qindra 家校通 · 青川市教育局信息中心出品\n技术支持：Qindra 软件工作室")},
        {QVAppInstall::kServiceHotlineSetting, QStringLiteral("400-611-7600")},
        {QVAppInstall::kHelpSiteRootSetting, QStringLiteral("https://www.qindra-bureau.cn")},
        {QVAppInstall::kInstallLinkTemplateSetting,
         QStringLiteral("itms-services:///?action=download-manifest&url=%1")},
        // Where this machine, which has no positioning, says the user is (QVLocationPlaceSetting).
        {QStringLiteral("locationLatitude"), QStringLiteral("30.274085")},
        {QStringLiteral("locationLongitude"), QStringLiteral("120.15507")},
        {QStringLiteral("locationName"), QStringLiteral("青川市教育局")},
        // The sign text of the growth records' share links (QVGrowShareLink).
        {QStringLiteral("growShareSignText"), QStringLiteral("qgr")},
    };
    return values;
}

void ensureLoaded()
{
    ConfigState &s = state();
    if (s.loaded)
        return;
    // Set before the file is looked at, so that the early returns below count as loaded too. A
    // missing or unreadable file is tried once, and its warning printed once, until reload().
    s.loaded = true;
    s.fromFile.clear();
    const QString path = platform::AppHome::libraryPath() + QStringLiteral("/qindra.conf");
    // Having no file is a normal case and gives no warning.
    if (!QFileInfo::exists(path))
        return;
    // QSettings reads a file it cannot open as an empty one; the user would never learn why the
    // settings they wrote do not apply.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        qWarning("configuration: %s could not be read (%s); using the built-in settings and leaving "
                 "the file as it is",
                 qPrintable(path), qPrintable(probe.errorString()));
        return;
    }
    probe.close();
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("config"));
    // Only keys directly in the group are taken; keys in a nested group are not.
    for (const QString &key : file.childKeys())
        s.fromFile.insert(key, file.value(key).toString());

    // The server address is the base of every request: the file is held to what --server accepts.
    const QString serverKey = QString::fromLatin1(QVConfigrationTool::kServerAddress);
    if (s.fromFile.contains(serverKey)) {
        QString reason;
        const std::optional<QString> server =
            QindraOptions::parseServer(s.fromFile.value(serverKey), &reason);
        if (server) {
            // The parser's form of the address replaces the text from the file, so lookups get the
            // accepted form.
            s.fromFile.insert(serverKey, *server);
        } else {
            qWarning("configuration: %s: %s \"%s\" is not used, %s; using the built-in address",
                     qPrintable(path), QVConfigrationTool::kServerAddress,
                     qPrintable(s.fromFile.value(serverKey)), qPrintable(reason));
            // With the entry gone, value() falls through to the default; left in place, the
            // rejected text would hide it. The removal comes after the warning because the warning
            // still prints that text.
            s.fromFile.remove(serverKey);
        }
    }
}

QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
} // namespace

QString QVConfigrationTool::value(const char *key)
{
    ensureLoaded();
    const QString name = QString::fromLatin1(key);
    // Presence decides, not content: a key set to an empty text, here or in the file, still hides
    // the layers below it.
    if (state().overrides.contains(name))
        return state().overrides.value(name);
    if (state().fromFile.contains(name))
        return state().fromFile.value(name);
    return defaults().value(name);
}

void QVConfigrationTool::setValue(const char *key, const QVariant &value)
{
    // The value is kept as text and is neither checked nor written to the file. It lasts until
    // reload() or the next call for the same key.
    state().overrides.insert(QString::fromLatin1(key), value.toString());
}

void QVConfigrationTool::reload()
{
    state().overrides.clear();
    // Nothing is read here. The next value() call loads the file from the library path valid at
    // that moment, and ensureLoaded() clears the old entries first, so no lookup sees them.
    state().loaded = false;
}

QString QVConfigrationTool::serverAddress()
{
    return withoutTrailingSlash(value(kServerAddress));
}
QString QVConfigrationTool::schoolRoot()
{
    return serverAddress() + QStringLiteral("/brell_spring/");
}
QString QVConfigrationTool::educationRoot()
{
    return serverAddress() + QStringLiteral("/brell_spring_education/");
}
QString QVConfigrationTool::appCode()
{
    return value(kAppCode);
}

qint64 QVConfigrationTool::registrationDistrictCode()
{
    bool ok = false;
    const qint64 code = value(kRegistrationDistrictCode).trimmed().toLongLong(&ok);
    // The range check holds the code to six digits without a leading zero: " 330102 " is trimmed
    // and accepted, while "33010" and "033010" both give 33010 and are turned down. Text that is
    // not a number leaves ok false.
    if (ok && code >= 100000 && code <= 999999)
        return code;
    // Reads the defaults directly, since value() would return the same rejected text again. The
    // built-in code must therefore itself be a valid number.
    return defaults().value(QString::fromLatin1(kRegistrationDistrictCode)).toLongLong();
}
