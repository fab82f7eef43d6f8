#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "platform/services/ShareKit.h"

namespace platform {

// A sharing kit for tests: remembers every share and authorisation it was asked for and answers each
// as told (success unless told otherwise per connector). Answers come on the main thread after the
// call returned; with answers held, they wait until releaseHeld().
class RecordingShareKit : public ShareKit
{
public:
    struct Share
    {
        QString connector;
        ShareContent content;
    };

    RecordingShareKit() : m_context(std::make_unique<QObject>()) {}

    void registerApp(const QString &appKey) override { m_appKey = appKey; }
    bool registerConnector(const QString &name, const QVariantMap & = {}) override
    {
        if (!m_names.contains(name))
            m_names << name;
        return true;
    }
    bool hasConnector(const QString &name) const override { return m_names.contains(name); }
    QStringList connectorNames() const override { return m_names; }
    void share(const QString &connector, const ShareContent &content, ShareCompletion completion) override
    {
        m_shares.append({connector, content});
        answer(m_shareAnswers.value(connector), std::move(completion));
    }
    void authorize(const QString &connector, ShareCompletion completion) override
    {
        m_authorizations << connector;
        answer(m_authorizeAnswers.value(connector), std::move(completion));
    }
    bool handleOpenUrl(const QUrl &, const QString & = {}, const QVariant & = {}) override { return false; }

    // How shares through `connector`, and its authorisation, answer from now on.
    void setShareAnswer(const QString &connector, const ShareResult &result)
    {
        m_shareAnswers.insert(connector, result);
    }
    void setAuthorizeAnswer(const QString &connector, const ShareResult &result)
    {
        m_authorizeAnswers.insert(connector, result);
    }
    // Keeps answers back until releaseHeld().
    void setHoldAnswers(bool hold) { m_hold = hold; }
    // Delivers the answers held back, in order; returns how many.
    int releaseHeld()
    {
        const auto held = std::exchange(m_held, {});
        for (const auto &deliver : held)
            deliver();
        return int(held.size());
    }

    QList<Share> shares() const { return m_shares; }
    QStringList authorizations() const { return m_authorizations; }

private:
    void answer(const ShareResult &result, ShareCompletion completion)
    {
        if (!completion)
            return;
        auto deliver = [completion = std::move(completion), result] { completion(result); };
        if (m_hold) {
            m_held << deliver;
            return;
        }
        QMetaObject::invokeMethod(m_context.get(), deliver, Qt::QueuedConnection);
    }

    std::unique_ptr<QObject> m_context;
    QString m_appKey;
    QStringList m_names;
    QHash<QString, ShareResult> m_shareAnswers;
    QHash<QString, ShareResult> m_authorizeAnswers;
    QList<Share> m_shares;
    QStringList m_authorizations;
    bool m_hold = false;
    QList<std::function<void()>> m_held;
};

} // namespace platform
