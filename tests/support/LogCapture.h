#pragma once

#include <initializer_list>

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

namespace support {

// Collects the log lines while alive and passes them on to the test harness's handler, so a test can
// check what was written to the console (that a secret never was, for instance). Categories that are
// quiet unless asked for are named in `enable` ("qindra.rest"): their info and debug lines are on
// while the capture lives, as QT_LOGGING_RULES would turn them on.
class LogCapture
{
public:
    explicit LogCapture(std::initializer_list<const char *> enable = {})
    {
        QStringList rules;
        for (const char *category : enable)
            rules << QString::fromLatin1(category) + QStringLiteral(".info=true")
                  << QString::fromLatin1(category) + QStringLiteral(".debug=true");
        m_setRules = !rules.isEmpty();
        if (m_setRules)
            QLoggingCategory::setFilterRules(rules.join(QLatin1Char('\n')));
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
        if (m_setRules)
            QLoggingCategory::setFilterRules(QString());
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
    bool m_setRules = false;
};

} // namespace support
