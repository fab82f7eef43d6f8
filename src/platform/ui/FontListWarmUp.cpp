#include "platform/ui/FontListWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <future>
#include <memory>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QThreadPool>

namespace platform::ui {

namespace {
// The reading of fontconfig's configuration, when started. Its thread is waited for when the process
// ends (the future's last copy goes), however early that is.
std::shared_future<void> &configurationReading()
{
    static std::shared_future<void> reading;
    return reading;
}
} // namespace

void FontListWarmUp::startReadingConfiguration()
{
    // fontconfig keeps the configuration it read for the whole process, and reads it once: Qt's own
    // FcInit, later, finds it read. (Two first readings at once would both be made, one thrown away: so
    // the families below wait for this one.)
    configurationReading() = std::async(std::launch::async, [] { FcInit(); }).share();
}

void FontListWarmUp::start()
{
    // A start that ends at once (refused options) takes Qt down before a worker may have begun: the
    // reading is called off then, and one under way is waited for while the font database still stands.
    static std::atomic<bool> calledOff = false;
    static std::shared_future<void> reading;
    auto task = std::make_shared<std::packaged_task<void()>>([configuration = configurationReading()] {
        if (configuration.valid())
            configuration.wait();
        if (!calledOff)
            QFontDatabase::families();
    });
    reading = task->get_future().share();
    qAddPostRoutine([] {
        calledOff = true;
        reading.wait();
    });
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

} // namespace platform::ui
