#include "platform/ui/FontListWarmUp.h"

#include <atomic>
#include <future>
#include <memory>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QThreadPool>

namespace platform::ui {

void FontListWarmUp::start()
{
    // A start that ends at once (refused options) takes Qt down before a worker may have begun: the
    // reading is called off then, and one under way is waited for while the font database still stands.
    static std::atomic<bool> calledOff = false;
    static std::shared_future<void> reading;
    auto task = std::make_shared<std::packaged_task<void()>>([] {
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
