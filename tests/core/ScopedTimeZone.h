#pragma once

#include <ctime>

#include <QByteArray>
#include <QtGlobal>

// Puts the process into the time zone `zone` (an IANA name such as "Asia/Shanghai") for its
// lifetime and restores the previous setting afterwards, so that zone-dependent tests do not rely on
// the environment they are started from.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone)
        : m_previous(qgetenv("TZ")), m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};
