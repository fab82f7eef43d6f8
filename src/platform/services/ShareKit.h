#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include "platform/services/ShareContent.h"
#include "platform/services/ShareResult.h"

namespace platform {

// The sharing kit: connectors registered by name at start-up, sharing a content object through one
// of them, and the addresses that share targets open to come back to the app. Callers go through
// `instance()`; tests replace it with `setInstance()`.
class ShareKit
{
public:
    // Connector names.
    static constexpr const char *kCopy = "copy";
    static constexpr const char *kMail = "mail";
    static constexpr const char *kSms = "sms";
    static constexpr const char *kWeChatSession = "wechat_session";
    static constexpr const char *kWeChatFavorite = "wechat_favorite";
    static constexpr const char *kWeChatTimeline = "wechat_timeline"; // WeChat moments
    static constexpr const char *kSinaWeibo = "sina_weibo";
    // Keys of a connector's settings. The ids, keys and secrets are held in memory, never logged.
    static constexpr const char *kAppIdSetting = "appId";   // WeChat application id
    static constexpr const char *kAppKeySetting = "appKey"; // Sina Weibo application key
    static constexpr const char *kAppSecretSetting = "appSecret";
    static constexpr const char *kRedirectUriSetting = "redirectUri";

    using ShareCompletion = std::function<void(const ShareResult &result)>;

    static ShareKit &instance();
    // Installs `kit` for the whole process; null goes back to the local kit.
    static void setInstance(std::unique_ptr<ShareKit> kit);

    virtual ~ShareKit() = default;

    virtual void registerApp(const QString &appKey) = 0;
    // False for a name that is none of the connectors above.
    virtual bool registerConnector(const QString &name, const QVariantMap &settings = {}) = 0;
    virtual bool hasConnector(const QString &name) const = 0;
    // The registered connectors, in the order of registration.
    virtual QStringList connectorNames() const = 0;

    // Shares through one connector; `completion` runs on the main thread after share() returned.
    virtual void share(const QString &connector, const ShareContent &content, ShareCompletion completion) = 0;

    // Asks the user to let the app post through `connector` (Sina Weibo wants this before a share);
    // `completion` runs on the main thread after authorize() returned.
    virtual void authorize(const QString &connector, ShareCompletion completion) = 0;

    // An address opened by a share target on its way back; true when the kit recognised it.
    virtual bool handleOpenUrl(const QUrl &url, const QString &sourceApplication = {},
                               const QVariant &annotation = {}) = 0;
};

} // namespace platform
