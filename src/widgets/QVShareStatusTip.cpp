/*
 * Turns the result of a share into a status-bar message: text() picks the wording, and show()
 * displays it in the error style unless it is empty.
 */
#include "widgets/QVShareStatusTip.h"

#include "platform/services/ShareKit.h"
#include "platform/ui/StatusBarNotice.h"

using platform::ShareKit;
using platform::ShareResult;

namespace QVShareStatusTip {

QString text(const QString &connector, const ShareResult &result)
{
    if (result.isSuccess())
        return {};
    // Only a missing app gets a tip that names it, so other errors end here whatever the
    // connector.
    if (result.error != ShareResult::NotInstalled)
        return QStringLiteral("分享失败");
    if (connector == QLatin1String(ShareKit::kSinaWeibo))
        return QStringLiteral("分享失败，未安装新浪微博");
    // All three connectors lead to the same app and share its tip.
    if (connector == QLatin1String(ShareKit::kWeChatSession) ||
        connector == QLatin1String(ShareKit::kWeChatFavorite) ||
        connector == QLatin1String(ShareKit::kWeChatTimeline))
        return QStringLiteral("分享失败，未安装微信");
    return QStringLiteral("分享失败");
}

void show(const QString &connector, const ShareResult &result)
{
    const QString tip = text(connector, result);
    if (!tip.isEmpty())
        platform::ui::StatusBarNotice::showMessage(tip, kSeconds,
                                                   platform::ui::StatusBarNotice::Style::Error);
}

} // namespace QVShareStatusTip
