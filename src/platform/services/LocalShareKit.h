#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QObject>

#include "platform/services/ShareKit.h"

namespace platform {

// The sharing kit on this machine: "copy" puts the content on the clipboard, "mail" and "sms" open a
// mailto: or sms: link with the content, and the WeChat (friends, favourites, moments) and Sina Weibo
// connectors answer that their app is not installed. Links go through the URL opener, which tests replace to
// capture them.
class LocalShareKit : public ShareKit
{
public:
    using UrlOpener = std::function<bool(const QUrl &url)>;

    LocalShareKit();
    ~LocalShareKit() override;

    void registerApp(const QString &appKey) override;
    bool registerConnector(const QString &name, const QVariantMap &settings = {}) override;
    bool hasConnector(const QString &name) const override;
    QStringList connectorNames() const override;
    void share(const QString &connector, const ShareContent &content, ShareCompletion completion) override;
    // Sina Weibo's app is not on this machine: it answers "not installed", as every other does.
    void authorize(const QString &connector, ShareCompletion completion) override;
    bool handleOpenUrl(const QUrl &url, const QString &sourceApplication = {},
                       const QVariant &annotation = {}) override;

    // Replaces the opener of links; null restores the system's.
    void setUrlOpener(UrlOpener opener);
    bool isRegistered() const;

    // The links the connectors open, percent-encoded; line breaks in a mail body become CR LF.
    static QUrl mailUrl(const ShareContent &content);
    static QUrl smsUrl(const ShareContent &content);
    // The text the copy, mail and SMS connectors carry: the text, then the address on its own line.
    static QString plainText(const ShareContent &content);

private:
    ShareResult copy(const ShareContent &content) const;
    ShareResult open(const QUrl &url) const;
    QString callbackSchemeOf(const QString &connector) const;
    void answerLater(ShareCompletion completion, const ShareResult &result);

    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread
    QString m_appKey;
    QStringList m_names;
    QHash<QString, QVariantMap> m_settings;
    UrlOpener m_opener;
};

} // namespace platform
