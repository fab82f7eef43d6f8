/*
 * Turns a menu index into a share connector and runs the matching flow. Sina Weibo goes through
 * authorisation and then the share, with the outcome shown on the page; the other connectors share
 * directly and pass the result to QVShareStatusTip. Results arrive in callbacks, so the return
 * value only says that a flow was started.
 */
#include "region/QVDetailSharing.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/region/QVDetailShareItem.h"
#include "platform/services/ShareKit.h"
#include "widgets/QVShareStatusTip.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRMyViewController.h"

using platform::ShareKit;
using platform::ShareResult;

namespace {
// The category's threshold is warning, so the info lines below appear only when logging rules
// enable them.
Q_LOGGING_CATEGORY(lcShare, "qindra.share", QtWarningMsg)
} // namespace

bool QVDetailSharing::share(ZRMyViewController *page, int index, const platform::ShareContent &item)
{
    const QString connector = QVDetailShareItem::connectorAt(index);
    if (connector.isEmpty() || !page)
        return false;
    ShareKit &kit = ShareKit::instance();
    if (connector != QLatin1String(ShareKit::kSinaWeibo)) {
        kit.share(connector, item, [connector](const ShareResult &result) {
            if (result.isSuccess())
                qCInfo(lcShare, "%s: shared", qPrintable(connector));
            else
                qCInfo(lcShare, "%s: not shared (error %d): %s", qPrintable(connector), int(result.error),
                       qPrintable(result.errorText));
            QVShareStatusTip::show(connector, result);
        });
        return true;
    }
    // The page can be closed while the user is authorising, and the guarded pointer then reads as
    // null instead of dangling. The item is captured by value because the caller's reference may
    // be gone by then.
    QPointer<ZRMyViewController> self(page);
    kit.authorize(connector, [self, connector, item](const ShareResult &authorised) {
        // A refusal by the user passes in silence; a missing app is told, or the button seems dead.
        if (authorised.error == ShareResult::NotInstalled)
            QVShareStatusTip::show(connector, authorised);
        // Without a page there is nowhere to show the outcome, so the share is not even started.
        if (!self || !authorised.isSuccess())
            return;
        ShareKit::instance().share(connector, item, [self](const ShareResult &result) {
            if (self)
                UIViewController_ZRPOP::popTipWithText(self, result.isSuccess() ? QStringLiteral("分享成功")
                                                                                : QStringLiteral("分享失败"));
        });
    });
    return true;
}
