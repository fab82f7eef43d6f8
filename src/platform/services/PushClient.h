#pragma once

#include <QSet>
#include <QString>

namespace platform {

// The push-notification client as far as the app's tag code needs it: the device is addressed by a
// set of tags, and each registration replaces the whole set. The app reaches the client through
// `instance()`; a real service installs itself with `setInstance`, tests install a recording one.
class PushClient
{
public:
    virtual ~PushClient() = default;

    // Replaces every tag of this device with `tags`; no answer comes back.
    virtual void setTags(const QSet<QString> &tags) = 0;
    // The subset of `tags` the service accepts; a client without rules accepts them all.
    virtual QSet<QString> filterValidTags(const QSet<QString> &tags) const { return tags; }

    // The installed client; the built-in LocalPushClient until another is set.
    static PushClient &instance();
    // Installs `client` (not owned; it must outlive its use). nullptr restores the built-in client.
    static void setInstance(PushClient *client);
};

// Keeps the registered tags in memory, so that the app runs without a push service and tests can
// read what was registered.
class LocalPushClient : public PushClient
{
public:
    void setTags(const QSet<QString> &tags) override;

    QSet<QString> tags() const { return m_tags; }
    // How many registrations arrived, an empty set included.
    int setTagsCount() const { return m_setTagsCount; }

private:
    QSet<QString> m_tags;
    int m_setTagsCount = 0;
};

} // namespace platform
