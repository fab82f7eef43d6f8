/*
 * The cached copy and the server's answer reach the screen through the same callback, so `show`
 * can run twice for one call and must replace what it showed before.
 */
#include "school/QVSchoolListRequest.h"

#include "core/HSHttpClient.h"
#include "core/school/QVSchoolNewsTool.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

void requestSchoolList(CustomViewController *screen, const QString &cacheName, const QVariantMap &parameters,
                       const std::function<void(const QVariantList &list)> &show)
{
    const QVariant cached = screen->cacheWithLocalCacheFileName(cacheName);
    if (cached.typeId() == QMetaType::QVariantList)
        show(cached.toList());
    HSHttpClient *client =
        screen->httpClientshowHUD(!cached.isValid(), QString::fromUtf8(QVSchoolNewsTool::kLoadingText));
    // `show` is copied into the handler, so whatever it captures must still exist when the answer
    // arrives.
    client->httpResqustSessionWithUrlString(
        QVSchoolNewsTool::newsPath(), QStringLiteral("GET"), parameters,
        [screen, cacheName, show](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            show(answer.toList());
            // Stored under the name read above, so the next call with that name starts from this
            // answer.
            screen->creatCache(answer, cacheName);
        },
        [screen](const platform::HttpError &) {
            screen->showErrorMsgWithMessage(QString::fromUtf8(QVSchoolNewsTool::kLoadFailedText));
        });
}
