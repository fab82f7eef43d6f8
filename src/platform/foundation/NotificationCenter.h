#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named notifications between parts of the app. Observers are registered per owner (any address
// that identifies the observer) and removed per owner in one call, which a screen does in its
// teardown. Delivery runs on the main thread, in the order the observers were added; a post from
// another thread is queued to the main thread.
class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    void addObserver(const void *owner, const QString &name, Handler handler);
    void removeObserver(const void *owner);
    void removeObserver(const void *owner, const QString &name);
    int observerCount(const QString &name) const;

    void postNotificationName(const QString &name, const QVariant &object = {},
                              const QVariantMap &userInfo = {});

private:
    struct Observer
    {
        quint64 id;
        const void *owner;
        QString name;
        Handler handler;
    };
    void deliver(const Notification &notification);

    std::vector<Observer> m_observers;
    quint64 m_nextId = 1;
};

} // namespace platform
