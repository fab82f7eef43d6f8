#include "resources/QVDownloadedFileOpener.h"

#include "platform/foundation/UrlOpener.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace QVDownloadedFileOpener {

bool openFile(platform::ui::ViewController *screen, const QUrl &address)
{
    if (platform::UrlOpener::openUrl(address))
        return true;
    UIViewController_ZRPOP::popAlertWithInfo(screen, QString::fromUtf8(kCannotOpenText));
    return false;
}

} // namespace QVDownloadedFileOpener
