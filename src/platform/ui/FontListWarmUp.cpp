#include "platform/ui/FontListWarmUp.h"

#include <QFontDatabase>
#include <QThreadPool>

namespace platform::ui {

void FontListWarmUp::start()
{
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

} // namespace platform::ui
