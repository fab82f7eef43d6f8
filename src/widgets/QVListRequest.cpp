/*
 * Loads a screen's data in two steps, the cached copy at once and the server's answer later, both
 * passed through the same kind check and the same show callback. Failures become a notice on the
 * screen, and the optional callbacks tell the caller how the request ended.
 */
#include "widgets/QVListRequest.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

bool QVListRequest::isOfKind(const QVariant &data, Kind kind)
{
    // The type must match exactly; an invalid QVariant, such as a missing answer, is neither kind.
    return data.typeId() == (kind == Kind::List ? QMetaType::QVariantList : QMetaType::QVariantMap);
}

void QVListRequest::load(CustomViewController *screen, const Request &request,
                         const std::function<void(const QVariant &data, bool cached)> &show,
                         const std::function<void(bool applied)> &finished,
                         const std::function<void(const QString &reason)> &refused)
{
    QVariant cached;
    if (!request.cacheName.isEmpty()) {
        cached = screen->cacheWithLocalCacheFileName(request.cacheName);
        // A cached value of the wrong kind is dropped, so it counts as no cache when the indicator
        // is decided below.
        if (isOfKind(cached, request.kind))
            show(cached, true);
        else
            cached = QVariant();
    }
    // neverShowHUD wins over alwaysShowHUD; with neither set, only a missing cached copy brings up
    // the indicator.
    HSHttpClient *client =
        screen->httpClientshowHUD(!request.neverShowHUD && (request.alwaysShowHUD || !cached.isValid()),
                                  QString::fromUtf8(kLoadingText));
    // Both client methods take the same arguments, so only the root differs between the two calls.
    const auto send = request.educationRoot ? &HSHttpClient::httpEdcResqustSessionWithUrlString
                                            : &HSHttpClient::httpResqustSessionWithUrlString;
    (client->*send)(
        request.path, QStringLiteral("GET"), request.parameters,
        [screen, request, show, finished](const QVariant &answer) {
            // An answer of the wrong kind raises no notice; the caller learns of it only through
            // finished(false).
            const bool good = isOfKind(answer, request.kind);
            if (good) {
                show(answer, false);
                if (request.writeCache && !request.cacheName.isEmpty())
                    screen->creatCache(answer, request.cacheName);
            }
            if (finished)
                finished(good);
        },
        [screen, finished, refused](const platform::HttpError &error) {
            bool wasRefused = false;
            const QString text = failureText(error, &wasRefused);
            // The notice comes first, then refused, then finished, so a caller can note the reason
            // before it handles the end of the load.
            screen->showErrorMsgWithMessage(text);
            if (wasRefused && refused)
                refused(text);
            if (finished)
                finished(false);
        });
}

QString QVListRequest::failureText(const platform::HttpError &error, bool *wasRefused)
{
    // Holds a value only when the server refused the request; other failures leave it empty and
    // get the general text.
    const std::optional<QString> refusal =
        QVChangeAnswer::refusalMessage(error, QString::fromUtf8(kLoadFailedText));
    if (wasRefused)
        *wasRefused = refusal.has_value();
    return refusal.value_or(QString::fromUtf8(kLoadFailedText));
}
