/*
 * Keeps one list of observers for the process and calls the handlers registered for a posted name.
 * Posting from the application's thread delivers before the call returns; from another thread the
 * notification is copied and delivered later through the event loop. The list has no lock, so
 * observers must be added, removed and counted on the main thread.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThread>

namespace platform {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void *owner, const QString &name, Handler handler)
{
    // Ids are never reused, so deliver() can tell a removed observer from one added since.
    // Registering the same owner and name twice makes two entries, and both are called.
    m_observers.push_back({m_nextId++, owner, name, std::move(handler)});
}

void NotificationCenter::removeObserver(const void *owner)
{
    std::erase_if(m_observers, [owner](const Observer &o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void *owner, const QString &name)
{
    std::erase_if(m_observers, [&](const Observer &o) { return o.owner == owner && o.name == name; });
}

int NotificationCenter::observerCount(const QString &name) const
{
    return int(std::count_if(m_observers.begin(), m_observers.end(),
                             [&](const Observer &o) { return o.name == name; }));
}

void NotificationCenter::postNotificationName(const QString &name, const QVariant &object,
                                              const QVariantMap &userInfo)
{
    Notification notification{name, object, userInfo};
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // Captured by value, as the caller's arguments may be gone when the queued call runs.
        // Observers are looked up only then, so one removed in between is not called.
        QMetaObject::invokeMethod(
            app, [this, notification] { deliver(notification); }, Qt::QueuedConnection);
        return;
    }
    deliver(notification);
}

void NotificationCenter::deliver(const Notification &notification)
{
    // Handlers may add or remove observers while we deliver: walk a snapshot of ids and skip any
    // observer removed in the meantime.
    std::vector<quint64> ids;
    // If the handler of id 1 removes id 2, id 3 still runs; an observer added meanwhile waits for
    // the next post.
    for (const Observer &o : m_observers)
        if (o.name == notification.name)
            ids.push_back(o.id);
    for (quint64 id : ids) {
        auto it = std::find_if(m_observers.begin(), m_observers.end(),
                               [id](const Observer &o) { return o.id == id; });
        if (it == m_observers.end())
            continue;
        Handler handler = it->handler; // the handler may remove its own observer
        handler(notification);
    }
}

} // namespace platform
