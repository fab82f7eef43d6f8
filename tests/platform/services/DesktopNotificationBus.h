#pragma once

#ifdef QINDRA_HAVE_DBUS

#include <QDBusConnection>
#include <QDBusError>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "support/Pump.h"

// A private message bus for one test (its own dbus-daemon) and a desktop notification server to put on it,
// that keeps what it is asked and lets the test click or close what it shows.
class DesktopNotificationBus : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        QString appName;
        QString appIcon;
    };

    ~DesktopNotificationBus() override
    {
        if (!m_connectionName.isEmpty())
            QDBusConnection::disconnectFromBus(m_connectionName);
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    // Starts the bus: an empty text when it runs, else what went wrong.
    QString start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty())
            return QStringLiteral("no dbus-daemon on this machine");
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        m_daemon.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--print-address=1")});
        if (!support::pumpUntil(
                [&] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; }))
            return QStringLiteral("the bus did not start");
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return m_address.isEmpty() ? QStringLiteral("the bus gave no address") : QString();
    }

    // The notification server joins the bus: an empty text when it serves, else what went wrong.
    QString serve()
    {
        m_connectionName = QStringLiteral("desktop-notification-server");
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, m_connectionName);
        if (!bus.isConnected())
            return bus.lastError().message();
        if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
            !bus.registerService(QStringLiteral("org.freedesktop.Notifications")))
            return bus.lastError().message();
        return {};
    }

    QString address() const { return m_address; }
    QList<Shown> shown() const { return m_shown; }
    QList<uint> closed() const { return m_closed; }

    // The user clicks the body of the notification `id`, or closes it.
    void click(uint id) { emit ActionInvoked(id, QStringLiteral("default")); }
    void dismiss(uint id) { emit NotificationClosed(id, 2); }

public slots:
    uint Notify(const QString &appName, uint, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int)
    {
        m_shown.append({m_nextId, summary, body, actions, hints, appName, appIcon});
        return m_nextId++;
    }
    void CloseNotification(uint id) { m_closed << id; }

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QProcess m_daemon;
    QString m_address;
    QString m_connectionName;
    QList<Shown> m_shown;
    QList<uint> m_closed;
    uint m_nextId = 7;
};

#endif // QINDRA_HAVE_DBUS
