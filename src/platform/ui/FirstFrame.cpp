#include "platform/ui/FirstFrame.h"

#include <chrono>

#include <link.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace platform::ui {

namespace {
// Watches the paints of the whole application for the first one of its widget or of a widget inside
// it, then hands the call to the event loop and goes away. The widget's own paints alone would not do:
// Qt paints only what shows, so a window that opaque children cover whole gets no paint of its own.
class FirstFrameWatcher : public QObject
{
public:
    FirstFrameWatcher(QWidget *widget, std::function<void()> call)
        : QObject(widget), m_widget(widget), m_call(std::move(call))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_call && watched->isWidgetType() &&
            (watched == m_widget || m_widget->isAncestorOf(static_cast<QWidget *>(watched)))) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, parent(), std::move(m_call));
            m_call = nullptr;
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_widget;
    std::function<void()> m_call;
};
} // namespace

void afterFirstFrame(QWidget *widget, std::function<void()> call)
{
    if (!widget || !call)
        return;
    new FirstFrameWatcher(widget, std::move(call));
}

namespace {
// The files of the shared objects mapped into the process (the program itself, which has no name here,
// and the loader's virtual object left out), in the order they were loaded.
int collectSharedObject(dl_phdr_info *info, size_t, void *data)
{
    if (info->dlpi_name && info->dlpi_name[0] == '/')
        static_cast<QByteArrayList *>(data)->append(QByteArray(info->dlpi_name));
    return 0;
}
} // namespace

QByteArrayList loadedSharedObjects()
{
    QByteArrayList files;
    dl_iterate_phdr(collectSharedObject, &files);
    return files;
}

bool writeFirstFrameReport(const QString &path)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = QByteArray::number(qint64(std::chrono::nanoseconds(now).count())) + ' ' +
                      QByteArray::number(qint64(usage.ru_maxrss)) + '\n';
    for (const QByteArray &sharedObject : loadedSharedObjects())
        text += sharedObject + '\n';
    return file.write(text) == text.size();
}

} // namespace platform::ui
