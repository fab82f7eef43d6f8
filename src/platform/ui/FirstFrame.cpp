#include "platform/ui/FirstFrame.h"

#include <chrono>

#include <sys/resource.h>

#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

namespace {
// Watches its widget for the first paint, then hands the call to the event loop and goes away.
class FirstFrameWatcher : public QObject
{
public:
    FirstFrameWatcher(QWidget *widget, std::function<void()> call) : QObject(widget), m_call(std::move(call))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_call) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(m_call));
            m_call = nullptr;
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_call;
};
} // namespace

void afterFirstFrame(QWidget *widget, std::function<void()> call)
{
    if (!widget || !call)
        return;
    new FirstFrameWatcher(widget, std::move(call));
}

bool writeFirstFrameReport(const QString &path)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = QByteArray::number(qint64(std::chrono::nanoseconds(now).count())) + ' ' +
                            QByteArray::number(qint64(usage.ru_maxrss)) + '\n';
    return file.write(line) == line.size();
}

} // namespace platform::ui
