#pragma once

#include <memory>

#include <QObject>

#include "platform/services/KeyringBackend.h"

namespace platform {

class KeyringLoader;

// The system keyring through the keychain plugin, loaded by the first call rather than at start. Without
// the plugin (a warning says why, once) every call answers Unavailable, a turn of the event loop later,
// as a machine without a keyring does.
class DeferredKeyringBackend : public KeyringBackend
{
public:
    // `service` names the app's entries in the keyring; `loader` is the process's unless given.
    explicit DeferredKeyringBackend(const QString &service, KeyringLoader *loader = nullptr);
    ~DeferredKeyringBackend() override;

    void read(const QString &account, Done done) override;
    void write(const QString &account, const QString &password, Done done) override;
    void remove(const QString &account, Done done) override;

private:
    // The plugin's backend, made on the first call; null without the plugin.
    KeyringBackend *backend();
    void answerUnavailable(Done done);

    QString m_service;
    KeyringLoader *m_loader;
    bool m_tried = false;
    std::unique_ptr<KeyringBackend> m_backend;
    std::unique_ptr<QObject> m_context; // answers stop when the backend is gone
};

} // namespace platform
