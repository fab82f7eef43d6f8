#pragma once

#include <QStringList>
#include <QtGlobal>

namespace support {

// Collects the log lines while alive and passes them on to the test harness's handler, so a test can
// check what was written to the console (that a secret never was, for instance).
class LogCapture
{
public:
    LogCapture()
    {
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_lines)
            s_lines->append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    inline static QStringList *s_lines = nullptr;
    inline static QtMessageHandler s_previous = nullptr;
    QStringList m_lines;
};

} // namespace support
