/*
 * Offers the share targets in a sheet and passes the chosen one to the sharing kit together with
 * the install content. The sheet reports a bare index, which ties the two lists of connectors and
 * titles together by position. The result goes to the log and to a status tip.
 */
#include "account/QVInstallShare.h"

#include <QLoggingCategory>

#include "core/account/QVAppInstall.h"
#include "platform/services/ShareKit.h"
#include "widgets/QVShareStatusTip.h"
#include "widgets/ZRActionSheet.h"

namespace {
// Quiet unless asked for ("qindra.share.info=true"), as the news detail's shares are: the user reads the
// outcome on the tip.
Q_LOGGING_CATEGORY(lcShare, "qindra.share", QtWarningMsg)
} // namespace

QStringList QVInstallShare::connectors()
{
    return {QString::fromLatin1(platform::ShareKit::kWeChatSession),
            QString::fromLatin1(platform::ShareKit::kWeChatTimeline),
            QString::fromLatin1(platform::ShareKit::kSinaWeibo)};
}

// Must keep the order and length of connectors(): index 1 is the WeChat timeline in both lists.
QStringList QVInstallShare::titles()
{
    return {QStringLiteral("微信好友"), QStringLiteral("微信朋友圈"), QStringLiteral("新浪微博")};
}

void QVInstallShare::shareInstallCodeView(const QImage &qrCode)
{
    if (qrCode.isNull())
        return;
    // Built before the sheet opens and captured by value, so the later choice does not depend on
    // the caller's image.
    const platform::ShareContent content = QVAppInstall::shareContent(qrCode);
    ZRActionSheet::showWithTitles(titles(), [content](int index) {
        // value() gives an empty string for an index outside the list, such as -1 or 3, and the
        // check below then ends without sharing.
        const QString connector = connectors().value(index);
        if (connector.isEmpty())
            return;
        platform::ShareKit::instance().share(
            connector, content, [connector](const platform::ShareResult &result) {
                if (result.isSuccess())
                    qCInfo(lcShare, "install code %s: shared", qPrintable(connector));
                else
                    qCInfo(lcShare, "install code %s: not shared (error %d): %s", qPrintable(connector),
                           int(result.error), qPrintable(result.errorText));
                QVShareStatusTip::show(connector, result);
            });
    });
}
