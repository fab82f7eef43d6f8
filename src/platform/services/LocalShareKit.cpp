/*
 * Shares content through named connectors: copying goes to the clipboard, mail and SMS become
 * links given to a URL opener, and the WeChat and Weibo targets answer that they are not
 * installed. A connector has to be registered before share() or authorize() accepts it, and its
 * settings also supply the callback scheme that handleOpenUrl() recognises. Results are worked out
 * during the call, but completions are queued on m_context and so arrive after it returns.
 */
#include "platform/services/LocalShareKit.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>

namespace platform {

namespace {
// registerConnector() refuses names outside this list, which is why share() can treat whatever its
// earlier branches leave over as WeChat.
const QStringList kKnownConnectors = {
    QString::fromLatin1(ShareKit::kCopy),
    QString::fromLatin1(ShareKit::kMail),
    QString::fromLatin1(ShareKit::kSms),
    QString::fromLatin1(ShareKit::kWeChatSession),
    QString::fromLatin1(ShareKit::kWeChatFavorite),
    QString::fromLatin1(ShareKit::kWeChatTimeline),
    QString::fromLatin1(ShareKit::kSinaWeibo),
};

bool openWithSystem(const QUrl &url)
{
    // Test runs never start a mail or messages app of the machine.
    if (qEnvironmentVariableIsSet("QINDRA_TESTING"))
        return false;
    return QDesktopServices::openUrl(url);
}

QByteArray encoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// "scheme:?name=value&…" with every value percent-encoded, empty values left out.
QUrl linkWithQuery(const QByteArray &scheme, const QList<std::pair<QByteArray, QString>> &fields)
{
    QByteArray link = scheme + ':';
    // The first field written takes '?' and later ones '&', even when leading fields are skipped.
    // Subject "Hi" and body "a&b" give mailto:?subject=Hi&body=a%26b; with no subject the link is
    // mailto:?body=a%26b.
    char separator = '?';
    for (const auto &[name, value] : fields) {
        if (value.isEmpty())
            continue;
        link += separator + name + '=' + encoded(value);
        separator = '&';
    }
    // The link is already percent-encoded, so it is parsed as encoded; an unencoded value would
    // let its own '&' or '#' split the query.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}
} // namespace

LocalShareKit::LocalShareKit() : m_context(std::make_unique<QObject>()), m_opener(openWithSystem)
{
    // Completions run on the thread m_context lives in, so a kit built on another thread hands it
    // to the application's thread.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

LocalShareKit::~LocalShareKit() = default;

void LocalShareKit::registerApp(const QString &appKey)
{
    m_appKey = appKey;
}
bool LocalShareKit::isRegistered() const
{
    return !m_appKey.isEmpty();
}

bool LocalShareKit::registerConnector(const QString &name, const QVariantMap &settings)
{
    if (!kKnownConnectors.contains(name))
        return false;
    // Registering a name again keeps its place in the list and replaces its settings.
    if (!m_names.contains(name))
        m_names.append(name);
    m_settings.insert(name, settings);
    return true;
}

bool LocalShareKit::hasConnector(const QString &name) const
{
    return m_names.contains(name);
}
QStringList LocalShareKit::connectorNames() const
{
    return m_names;
}

void LocalShareKit::setUrlOpener(UrlOpener opener)
{
    // An empty opener restores the system one, so open() always has something to call.
    m_opener = opener ? std::move(opener) : openWithSystem;
}

QString LocalShareKit::plainText(const ShareContent &content)
{
    QStringList lines;
    // The title only stands in for missing text; when both are set, the title is left out.
    const QString text = content.text.isEmpty() ? content.title : content.text;
    if (!text.isEmpty())
        lines << text;
    if (!content.url.isEmpty())
        lines << content.url;
    return lines.join(QLatin1Char('\n'));
}

QUrl LocalShareKit::mailUrl(const ShareContent &content)
{
    QStringList bodyLines;
    if (!content.text.isEmpty())
        bodyLines << content.text;
    if (!content.url.isEmpty())
        bodyLines << content.url;
    // Mail wants CR LF line breaks in a mailto: body.
    QString body = bodyLines.join(QLatin1Char('\n'));
    // Existing CR LF pairs are reduced to LF first; replacing LF directly would turn them into CR
    // CR LF. Each break then ends up in the link as %0D%0A.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The title travels as the subject, so content with only a title gives a link without a body.
    return linkWithQuery("mailto", {{"subject", content.title}, {"body", body}});
}

QUrl LocalShareKit::smsUrl(const ShareContent &content)
{
    return linkWithQuery("sms", {{"body", plainText(content)}});
}

ShareResult LocalShareKit::copy(const ShareContent &content) const
{
    // The clipboard needs a GUI application; under a plain QCoreApplication, or none at all, the
    // cast gives null and the copy fails with NoClipboard.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    QClipboard *clipboard = app ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return ShareResult::failure(ShareResult::NoClipboard, QStringLiteral("no clipboard in this process"));
    const QString text = plainText(content);
    // Text wins over the picture: the image is copied only when title, text and address are all
    // empty.
    if (!text.isEmpty())
        clipboard->setText(text);
    else if (!content.image.isNull())
        clipboard->setImage(content.image);
    else
        return ShareResult::failure(ShareResult::NothingToShare, QStringLiteral("nothing to copy"));
    return ShareResult::success();
}

ShareResult LocalShareKit::open(const QUrl &url) const
{
    // Success means the opener accepted the link, not that a message was sent.
    if (m_opener(url))
        return ShareResult::success();
    return ShareResult::failure(ShareResult::CannotOpen,
                                QStringLiteral("no app on this machine opens %1: links").arg(url.scheme()));
}

void LocalShareKit::share(const QString &connector, const ShareContent &content, ShareCompletion completion)
{
    ShareResult result;
    if (!hasConnector(connector)) {
        result = ShareResult::failure(ShareResult::UnknownConnector,
                                      QStringLiteral("no connector named \"%1\"").arg(connector));
    } else if (connector == QLatin1String(kCopy)) {
        result = copy(content);
    } else if (connector == QLatin1String(kMail) || connector == QLatin1String(kSms)) {
        const bool mail = connector == QLatin1String(kMail);
        // Links carry no picture, so content with only an image is refused here instead of opening
        // an empty message.
        const bool carriesText = !plainText(content).isEmpty();
        result = carriesText
                     ? open(mail ? mailUrl(content) : smsUrl(content))
                     : ShareResult::failure(ShareResult::NothingToShare, QStringLiteral("nothing to send"));
    } else if (connector == QLatin1String(kSinaWeibo)) {
        result =
            ShareResult::failure(ShareResult::NotInstalled, QStringLiteral("Sina Weibo is not installed"));
    } else {
        result = ShareResult::failure(ShareResult::NotInstalled, QStringLiteral("WeChat is not installed"));
    }
    answerLater(std::move(completion), result);
}

void LocalShareKit::authorize(const QString &connector, ShareCompletion completion)
{
    ShareResult result;
    // No branch succeeds: an unregistered connector is unknown, Weibo is not installed, and the
    // others report that they need no authorisation as a CannotOpen failure.
    if (!hasConnector(connector))
        result = ShareResult::failure(ShareResult::UnknownConnector,
                                      QStringLiteral("no connector named \"%1\"").arg(connector));
    else if (connector == QLatin1String(kSinaWeibo))
        result =
            ShareResult::failure(ShareResult::NotInstalled, QStringLiteral("Sina Weibo is not installed"));
    else
        result = ShareResult::failure(ShareResult::CannotOpen,
                                      QStringLiteral("\"%1\" needs no authorisation").arg(connector));
    answerLater(std::move(completion), result);
}

void LocalShareKit::answerLater(ShareCompletion completion, const ShareResult &result)
{
    // Without a completion the result is dropped, though the copy or the opened link has already
    // taken effect.
    if (!completion)
        return;
    // The result is captured by value because the caller's local is gone by the time the queued
    // call runs. Destroying the kit destroys m_context and discards answers still waiting.
    QMetaObject::invokeMethod(
        m_context.get(), [completion = std::move(completion), result] { completion(result); },
        Qt::QueuedConnection);
}

QString LocalShareKit::callbackSchemeOf(const QString &connector) const
{
    const QVariantMap settings = m_settings.value(connector);
    // The three WeChat connectors use their app id as the scheme, each from its own settings.
    if (connector == QLatin1String(kWeChatSession) || connector == QLatin1String(kWeChatFavorite) ||
        connector == QLatin1String(kWeChatTimeline))
        return settings.value(QString::fromLatin1(kAppIdSetting)).toString().toLower();
    if (connector == QLatin1String(kSinaWeibo)) {
        const QString key = settings.value(QString::fromLatin1(kAppKeySetting)).toString();
        // Key "12AB" gives the scheme wb12ab. A missing key gives an empty string rather than a
        // bare "wb", which would match unrelated addresses.
        return key.isEmpty() ? QString() : QStringLiteral("wb") + key.toLower();
    }
    return {};
}

bool LocalShareKit::handleOpenUrl(const QUrl &url, const QString &, const QVariant &)
{
    // A target app comes back through the scheme registered for its connector. No share through
    // those targets is ever in flight here, so a recognised address is only acknowledged.
    const QString scheme = url.scheme().toLower();
    // Connectors without a callback, such as copy or mail, have an empty scheme; an address
    // without one must be turned away first or it would match them.
    if (scheme.isEmpty())
        return false;
    for (const QString &name : m_names)
        if (callbackSchemeOf(name) == scheme)
            return true;
    return false;
}

} // namespace platform
