#include "core/QVPageMeasurer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {
// One worker: pages come seldom and in order, and their answers keep it.
QThreadPool &measurers()
{
    static QThreadPool pool;
    static const bool ready = [] {
        pool.setMaxThreadCount(1);
        // A page still being measured as the application ends is waited for while the fonts it measures
        // with still stand; its answer goes nowhere.
        qAddPostRoutine([] { pool.waitForDone(); });
        return true;
    }();
    Q_UNUSED(ready);
    return pool;
}
} // namespace

void QVPageMeasurer::measure(QObject *context, const QVariantList &rows, Height height, Done done)
{
    const QPointer<QObject> receiver(context);
    measurers().start([rows, height = std::move(height), done = std::move(done), receiver] {
        QList<qreal> heights;
        heights.reserve(rows.size());
        for (const QVariant &row : rows)
            heights << height(row);
        // Back on the GUI thread through the application, which outlives any screen: the receiver is
        // looked at there only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [heights, done, receiver] {
                if (receiver)
                    done(heights);
            },
            Qt::QueuedConnection);
    });
}
