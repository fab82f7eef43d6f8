/*
 * Stands in for the app's screens in tests: each request is written into public fields for the
 * test to read, and no window opens. An alert's answer is stored, not called, so the asking code
 * gets one only when the test calls it. Indicators handed out report back to the recorder's
 * counters through a weak link.
 */
#include "support/RecordingAppInterface.h"

#include <QCoreApplication>
#include <QThread>

#include "core/HSHttpClient.h"
#include "core/HSProgressIndicator.h"

namespace support {

namespace {
class RecordingIndicator : public HSProgressIndicator
{
public:
    explicit RecordingIndicator(std::weak_ptr<RecordingAppInterface::Indicators *> log)
        : m_log(std::move(log))
    {
    }
    void hide() override
    {
        // The recorder keeps the lasting owner of this log, so once it is destroyed lock() gives
        // null and a late hide() touches no freed counters.
        if (const auto log = m_log.lock())
            ++(*log)->hidden;
    }

private:
    std::weak_ptr<RecordingAppInterface::Indicators *> m_log;
};
} // namespace

// The installed interface is read before this one replaces it, so nested recorders must end in
// reverse order of creation.
RecordingAppInterface::RecordingAppInterface()
    : m_previous(QVAppInterface::installed()), m_indicatorLog(std::make_shared<Indicators *>(&indicators))
{
    HSHttpClient::executeLoginFinished();
    QVAppInterface::install(this);
}

RecordingAppInterface::~RecordingAppInterface()
{
    QVAppInterface::install(m_previous);
    HSHttpClient::executeLoginFinished();
}

QStringList RecordingAppInterface::alertMessages() const
{
    QStringList messages;
    for (const Alert &alert : alerts)
        messages << alert.message;
    return messages;
}

std::unique_ptr<HSProgressIndicator> RecordingAppInterface::showProgressIndicator(QObject *view,
                                                                                  const QString &text)
{
    ++indicators.shown;
    indicators.lastView = view;
    indicators.lastText = text;
    indicators.shownOn << qMakePair(view, text);
    return std::make_unique<RecordingIndicator>(m_indicatorLog);
}

void RecordingAppInterface::presentLoginView(bool notInitDataWhenLogin)
{
    loginPresentations << notInitDataWhenLogin;
}

void RecordingAppInterface::showAlert(const QString &message, const QStringList &buttonTitles,
                                      AlertAnswer answer)
{
    // The thread is noted during the call itself, whichever thread later runs the answer.
    alerts.push_back({message, buttonTitles, std::move(answer),
                      QThread::currentThread() == QCoreApplication::instance()->thread()});
}

} // namespace support
