#include "resources/QVDownloadedFileOpener.h"

#include "core/resources/QVResourceFileType.h"
#include "platform/foundation/UrlOpener.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace QVDownloadedFileOpener {

bool openFile(platform::ui::ViewController *screen, const QUrl &address)
{
    // The opener picks a program by the file's suffix: only a document, picture, sound or movie of ours
    // goes to it, never a launcher or a script a server named.
    if (address.isLocalFile() && QVResourceFileType::mayOpen(address.toLocalFile()) &&
        platform::UrlOpener::openUrl(address))
        return true;
    UIViewController_ZRPOP::popAlertWithInfo(screen, QString::fromUtf8(kCannotOpenText));
    return false;
}

} // namespace QVDownloadedFileOpener
