#pragma once

#include <QString>
#include <QVariant>

// The one place for what the build would otherwise fix as constants: the server address and its two
// roots, the app code sent as a cookie, the outside services' keys, the support address. Each is a
// setting with a default; values come, later ones winning, from the defaults, the file
// "qindra.conf" in the app home's Library folder (INI, [config] group), and `setValue` (the command
// line's --server). Secrets read from here are never logged.
class QVConfigrationTool
{
public:
    // Keys of the settings.
    static constexpr const char *kServerAddress = "serverAddress"; // scheme and host, no trailing slash
    static constexpr const char *kAppCode = "appCode";             // 32 lower-case hex characters
    static constexpr const char *kImAppKey = "imAppKey";
    static constexpr const char *kImApnsCertName = "imApnsCertName";
    // The password every app user's instant-messaging account shares.
    static constexpr const char *kImPassword = "imPassword";
    // The XMPP server of instant messaging: without a host the in-process client serves. The trusted
    // certificate is a PEM file the server's certificate must verify against.
    static constexpr const char *kImHost = "imHost";
    static constexpr const char *kImPort = "imPort";
    static constexpr const char *kImDomain = "imDomain";
    static constexpr const char *kImRoomsDomain = "imRoomsDomain";
    static constexpr const char *kImUploadService = "imUploadService";
    // The web server the upload service hands its files out from, "http[s]://host[:port]" (any path is
    // left aside); without it, https on the IM host. Attachments are fetched from no other server than
    // this one and the bureau server.
    static constexpr const char *kImUploadAddress = "imUploadAddress";
    static constexpr const char *kImTrustedCertificate = "imTrustedCertificate";
    // The address of the IM server's push service, whose messages are the app's remote notifications.
    static constexpr const char *kImPushService = "imPushService";
    static constexpr const char *kAnalyticsAppKey = "analyticsAppKey";
    static constexpr const char *kPushAppKey = "pushAppKey";
    static constexpr const char *kShareAppKey = "shareAppKey";
    static constexpr const char *kWeChatAppId = "weChatAppId";
    static constexpr const char *kWeChatAppSecret = "weChatAppSecret";
    static constexpr const char *kSinaWeiboAppKey = "sinaWeiboAppKey";
    static constexpr const char *kSinaWeiboAppSecret = "sinaWeiboAppSecret";
    static constexpr const char *kSinaWeiboRedirectUri = "sinaWeiboRedirectUri"; // the maker's web address
    // The app's install page on the education root, shared by the news detail page.
    static constexpr const char *kInstallPage = "installPage";
    // Where the articles of WeChat's official accounts live (an activity link starting so opens in the
    // system), and the user name of the app's own official account (the WeChat jumps).
    static constexpr const char *kWeChatArticleAddress = "weChatArticleAddress";
    static constexpr const char *kWeChatOfficialUserName = "weChatOfficialUserName";
    static constexpr const char *kSupportMail = "supportMail";
    static constexpr const char *kSupportCcMail = "supportCcMail"; // copy of the crash reports
    // The six-digit district whose schools the registration form offers.
    static constexpr const char *kRegistrationDistrictCode = "registrationDistrictCode";
    // The home page of the regional education portal, an outside web site the region tab opens as is.
    static constexpr const char *kRegionPortalAddress = "regionPortalAddress";

    static QString value(const char *key);
    static void setValue(const char *key, const QVariant &value);
    // Forgets values set at run time and reads the file of the current app home again.
    static void reload();

    // "http(s)://host[:port]" without path or trailing slash.
    static QString serverAddress();
    // The school platform root, ending in "brell_spring/".
    static QString schoolRoot();
    // The education-bureau root, ending in "brell_spring_education/".
    static QString educationRoot();
    static QString appCode();
    // The registration district code as a number; the default district for a value that is not a
    // six-digit code.
    static qint64 registrationDistrictCode();
};
