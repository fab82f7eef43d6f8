/*
 * Turns REST calls into HTTP requests and their outcomes into a call of the success or the failure
 * block. A sending method first gathers the values to redact in log lines, then runs prepare(),
 * adds its form parts, attaches the cookies and ends in send(), which wires the report handlers
 * and starts the request. Results return through requestFinished() and requestFailed(), and both
 * hand failures to deliverFailure(), which may also trigger the silent sign-in. Blocks, redaction
 * values and indicator belong to one client, whereas the sign-in flag is shared by all clients in
 * the process.
 */
#include "core/HSHttpClient.h"

#include <QBuffer>

#include "core/HSHttpClientLog.h"
#include "core/QVAppInterface.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/ImageLoader.h"
#include "platform/net/JsonTreeParser.h"
#include "platform/net/UrlEscaping.h"

// Pictures wait no longer for their server than the requests do.
static_assert(platform::ImageLoader::kDeadlineMSecs == HSHttpClient::kDeadlineMSecs);

using platform::HttpError;
using platform::HttpRequest;
using platform::UrlEscaping;

namespace {
const QString kOctetStream = QStringLiteral("application/octet-stream");
const QString kDefaultFileName = QStringLiteral("file");

struct SignInState
{
    bool running = false;
};

// The one state for the whole process, created on first use. It is a plain flag without a lock, so
// it relies on the reports arriving on one thread.
SignInState &signIn()
{
    static SignInState state;
    return state;
}

// Encodes in memory. A null image writes nothing, so the result is then empty and the caller still
// sends a part, just without bytes.
QByteArray jpegData(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", HSHttpClient::kJpegQuality);
    return data;
}

// Tests the stored type, not convertibility, so a plain text is no list even though QVariant could
// convert other values to one.
bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}
} // namespace

HSHttpClient::HSHttpClient() = default;

HSHttpClient::HSHttpClient(QObject *view, bool showHUD, const QString &HUDString)
    : m_onView(view), m_showHUD(showHUD), m_HUDString(HUDString)
{
}

HSHttpClient::~HSHttpClient()
{
    // The handlers set in send() hold a raw pointer to this client, so the request must be
    // cancelled before the members go.
    cancelHTTPRequest();
}

// ---- helpers ---------------------------------------------------------------------------------------

QString HSHttpClient::pathSegment(const QString &text)
{
    return UrlEscaping::encodeComponent(text);
}

// Bools need their own case because QVariant would spell them "true" and "false". Byte arrays are
// read as UTF-8, which suits text but not binary data; voice bytes therefore go through addData()
// instead. A QVariantList has no text form and comes out empty, so lists need the `arrayPara`
// overload.
QString HSHttpClient::parameterText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

bool HSHttpClient::isAuthExempt(const QString &urlString)
{
    static const QString kAuth = QStringLiteral("rest/auth");
    static const QString kHalt = QStringLiteral("rest/halt/get");
    for (const QString &resource : {kAuth, kHalt}) {
        // Requiring the end or a "?" after the name keeps longer names out: "rest/auth" and
        // "rest/auth?x=1" match, "rest/authors" does not.
        if (urlString == resource || urlString.startsWith(resource + QLatin1Char('?')))
            return true;
    }
    // Only the sign-in resource covers what lies below it: "rest/auth/abc" is exempt,
    // "rest/halt/get/1" is not.
    return urlString.startsWith(kAuth + QLatin1Char('/'));
}

std::optional<QVariant> HSHttpClient::parseDocument(const QByteArray &body)
{
    // Null members become empty texts so that callers reading a field as text or testing it for
    // emptiness see one kind; nulls standing as list elements stay null.
    return platform::JsonTreeParser::parse(body, platform::JsonTreeParser::MemberNulls::AsEmptyText);
}

// Makes the same choice as requestFinished(), which repeats it inline to avoid decoding the text
// when the body is a document. Keep the two in step.
QVariant HSHttpClient::parseAnswer(const QByteArray &body, const QString &text)
{
    return parseDocument(body).value_or(QVariant(text));
}

QString HSHttpClient::storedSessionId()
{
    return platform::UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
}

platform::HttpCookie HSHttpClient::cookieValue(const QString &value, const QString &key)
{
    platform::HttpCookie cookie(key.toUtf8(), value.toUtf8());
    cookie.setDomain(QVConfigrationTool::serverAddress());
    cookie.setPath(QStringLiteral("/"));
    // Counted from the moment the cookie is built. Since attachCookies() builds new ones for each
    // request, the hour limits the cookie and not the stored session id.
    cookie.setExpirationDate(platform::Clock::now().addSecs(kCookieLifetimeSecs));
    return cookie;
}

// ---- silent sign-in ---------------------------------------------------------------------------------

void HSHttpClient::executeLoginFinished()
{
    // Until this runs, further authentication failures start no sign-in, so the app has to report
    // a failed sign-in as well as a successful one.
    signIn().running = false;
}

bool HSHttpClient::isExecuteLoginRunning()
{
    return signIn().running;
}

void HSHttpClient::startSilentSignIn()
{
    SignInState &state = signIn();
    QVAppInterface *appInterface = QVAppInterface::installed();
    // Without an installed interface the flag stays clear, so a later failure can still start the
    // sign-in once one is installed.
    if (state.running || !appInterface)
        return;
    // Set before the call: executeLogin() may report its end before it returns, and setting the
    // flag afterwards would then leave it on and block later sign-ins.
    state.running = true;
    qCInfo(lcHSHttpClient, "authentication failed: signing in again");
    appInterface->executeLogin();
}

// ---- building and sending ---------------------------------------------------------------------------

HttpRequest *HSHttpClient::prepare(const QString &baseUrl, const QString &urlString, const QString &query,
                                   CompletionBlock success, ErrorBlock failure)
{
    m_completionBlock = std::move(success);
    m_errorBlock = std::move(failure);
    // A client carries one request: an earlier one still running would otherwise answer into the
    // blocks just set.
    cancelHTTPRequest();

    // Only the root and path are escaped here. The query is added afterwards because its names and
    // values are already encoded, and they must not pass through a second escaping step.
    QString address = UrlEscaping::escapeUrlText(baseUrl + urlString);
    // A path may bring its own query: "rest/x?a=1" with "b=2" becomes "rest/x?a=1&b=2", while
    // "rest/x" becomes "rest/x?b=2".
    if (!query.isEmpty())
        address += (urlString.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
    // Strict mode makes QUrl reject a malformed address instead of repairing it as its tolerant
    // default would. Assigning the new request gives up this client's hold on the previous one,
    // which was cancelled above.
    m_myRequest = HttpRequest::create(QUrl(address, QUrl::StrictMode));
    HttpRequest *request = m_myRequest.get();
    // Tested on the relative path, since the prefixes would not match once the server root stands
    // in front. The tag carries the verdict to deliverFailure(), which does not see the path.
    if (isAuthExempt(urlString))
        request->setTag(kExemptTag);
    if (lcHSHttpClient().isInfoEnabled())
        qCInfo(lcHSHttpClient).noquote() << "completeUrl =" << HSHttpClientLog::redact(address, m_secrets);
    return request;
}

void HSHttpClient::attachCookies(HttpRequest *request, bool session) const
{
    QList<platform::HttpCookie> cookies;
    const QString sessionId = storedSessionId();
    // A session call without a stored id still goes out, with the app-code cookie alone; the
    // server then decides whether to refuse it.
    if (session && !sessionId.isEmpty())
        cookies << cookieValue(sessionId, QStringLiteral("rsessionid"));
    cookies << cookieValue(QVConfigrationTool::appCode(), QStringLiteral("code"));
    request->setRequestCookies(cookies);
}

void HSHttpClient::logParameters(const QVariantMap &parameters) const
{
    if (lcHSHttpClient().isInfoEnabled())
        qCInfo(lcHSHttpClient).noquote()
            << "parameterDic =" << HSHttpClientLog::describeParameters(parameters, m_secrets);
}

// Last step of every sending method: body parts and cookies must already be on the request, since
// start() comes at the end. `timeout` limits idle time and `deadline` the whole duration; uploads
// pass 0 for the latter because they have no overall limit.
void HSHttpClient::send(HttpRequest *request, const QString &method, qint64 timeout, qint64 deadline)
{
    request->setMethod(method.toUtf8());
    request->setTimeoutMSecs(timeout);
    request->setDeadlineMSecs(deadline);
    request->setMaxResponseBytes(m_maxAnswerBytes);
    // Handlers are in place before start() so that no report can be missed. They capture the raw
    // request, which this client owns until prepare() replaces it.
    request->setStartedHandler([this, request] { requestStarted(request); });
    request->setFinishedHandler([this, request] { requestFinished(request); });
    request->setFailedHandler([this, request] { requestFailed(request); });
    request->start();
}

void HSHttpClient::httpResqustSessionWithUrlString(const QString &urlString, const QString &method,
                                                   const QVariantMap &parameters, CompletionBlock success,
                                                   ErrorBlock failure)
{
    httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), urlString, method, true, parameters, false,
                           std::move(success), std::move(failure));
}

void HSHttpClient::httpEdcResqustSessionWithUrlString(const QString &urlString, const QString &method,
                                                      const QVariantMap &parameters, CompletionBlock success,
                                                      ErrorBlock failure)
{
    httpResqustWithBaseUrl(QVConfigrationTool::educationRoot(), urlString, method, true, parameters, false,
                           std::move(success), std::move(failure));
}

void HSHttpClient::httpResqustWithUrlString(const QString &urlString, const QString &method,
                                            const QVariantMap &parameters, CompletionBlock success,
                                            ErrorBlock failure)
{
    httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), urlString, method, false, parameters, false,
                           std::move(success), std::move(failure));
}

// Differs from the session variant only in `isDataType`, which has no effect on a GET or on a call
// without parameters.
void HSHttpClient::httpResqustDataSecWithUrlString(const QString &urlString, const QString &method,
                                                   const QVariantMap &parameters, CompletionBlock success,
                                                   ErrorBlock failure)
{
    httpResqustWithBaseUrl(QVConfigrationTool::schoolRoot(), urlString, method, true, parameters, true,
                           std::move(success), std::move(failure));
}

void HSHttpClient::httpResqustSessionWithBaseUrl(const QString &baseUrl, const QString &urlString,
                                                 const QString &method, const QVariantMap &parameters,
                                                 CompletionBlock success, ErrorBlock failure)
{
    httpResqustWithBaseUrl(baseUrl, urlString, method, true, parameters, false, std::move(success),
                           std::move(failure));
}

void HSHttpClient::httpResqustWithBaseUrl(const QString &baseUrl, const QString &urlString,
                                          const QString &method, bool session, const QVariantMap &parameters,
                                          CompletionBlock success, ErrorBlock failure)
{
    httpResqustWithBaseUrl(baseUrl, urlString, method, session, parameters, false, std::move(success),
                           std::move(failure));
}

void HSHttpClient::httpResqustWithBaseUrl(const QString &baseUrl, const QString &urlString,
                                          const QString &method, bool session, const QVariantMap &parameters,
                                          bool isDataType, CompletionBlock success, ErrorBlock failure)
{
    // The comparison is exact and case-sensitive; any other spelling sends the parameters as a
    // form instead of a query.
    const bool isGet = method == QLatin1String("GET");
    // Must precede prepare(), which already logs the address and redacts it with this list;
    // otherwise the previous request's values would be used.
    m_secrets = HSHttpClientLog::secretValues(storedSessionId(), parameters);
    UrlEscaping::Pairs pairs;
    // The map yields its entries in key order, so the query or form is the same for equal
    // parameters. For example, b=true and a=5 become the pairs a=5, b=1.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        pairs.append({it.key(), parameterText(it.value())});
    const QString query = isGet ? UrlEscaping::encodeQuery(pairs) : QString();

    HttpRequest *request = prepare(baseUrl, urlString, query, std::move(success), std::move(failure));
    if (!isGet && !parameters.isEmpty()) {
        logParameters(parameters);
        for (const auto &[name, value] : std::as_const(pairs))
            request->addPostValue(name, value);
        // The empty file part is what turns the form into multipart.
        if (isDataType)
            request->addData({}, kDefaultFileName, kOctetStream, QStringLiteral("typeControl"));
    }
    attachCookies(request, session);
    send(request, method, kTimeoutMSecs, kDeadlineMSecs);
}

void HSHttpClient::uploadImageDataWithUrlString(const QString &urlString, const QVariantMap &parameters,
                                                const QString &method, const ImageGroups &imageDatas,
                                                CompletionBlock success, ErrorBlock failure)
{
    m_secrets = HSHttpClientLog::secretValues(storedSessionId(), parameters);
    HttpRequest *request =
        prepare(QVConfigrationTool::schoolRoot(), urlString, {}, std::move(success), std::move(failure));
    if (!parameters.isEmpty()) {
        logParameters(parameters);
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            // Voice bytes bypass parameterText(), whose UTF-8 decoding would damage binary data.
            if (it.key() == QLatin1String("voice"))
                request->addData(it.value().toByteArray(), kDefaultFileName, kOctetStream, it.key());
            else
                request->addPostValue(it.key(), parameterText(it.value()));
        }
        request->addData({}, kDefaultFileName, kOctetStream, QStringLiteral("typeControl"));
    }
    // Runs on across the groups and is not advanced by an empty one. With two pictures under "a",
    // none under "b" and one under "c", the parts are 0.png and 1.png for "a", one empty part for
    // "b" and 2.png for "c".
    int counter = 0;
    for (auto group = imageDatas.cbegin(); group != imageDatas.cend(); ++group) {
        if (group.value().isEmpty()) {
            request->addData({}, kDefaultFileName, kOctetStream, group.key());
            continue;
        }
        for (const QImage &picture : group.value()) {
            request->addData(jpegData(picture), QStringLiteral("%1.png").arg(counter),
                             QStringLiteral("image/jpeg"), group.key());
            ++counter;
        }
    }
    attachCookies(request, true);
    // The deadline of 0 leaves only the idle time-out, so a large upload on a slow line may go on
    // as long as data keeps moving.
    send(request, method, kUploadTimeoutMSecs, 0);
}

void HSHttpClient::sendDataWithUrlString(const QString &urlString, const QVariantMap &parameters,
                                         CompletionBlock success, ErrorBlock failure)
{
    static const QString kDescription = QStringLiteral("description");
    m_secrets = HSHttpClientLog::secretValues(storedSessionId(), parameters);
    HttpRequest *request =
        prepare(QVConfigrationTool::schoolRoot(), urlString, {}, std::move(success), std::move(failure));
    if (!parameters.isEmpty())
        logParameters(parameters);
    // "description" is held back here because its form depends on "type" below; sending it in this
    // loop too would duplicate it. "type" itself travels as an ordinary field.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        if (it.key() != kDescription)
            request->addPostValue(it.key(), parameterText(it.value()));
    if (parameters.contains(kDescription)) {
        const QVariant description = parameters.value(kDescription);
        // A missing or non-numeric "type" also converts to 0, so such a message is sent as text.
        if (parameters.value(QStringLiteral("type")).toInt() == 0) {
            request->addPostValue(kDescription, parameterText(description));
            request->addData({}, kDefaultFileName, kOctetStream, QStringLiteral("fdsaffdsafeedsrq"));
        } else {
            request->addData(description.toByteArray(), kDefaultFileName, kOctetStream, kDescription);
        }
    }
    attachCookies(request, true);
    send(request, QStringLiteral("POST"), kUploadTimeoutMSecs, 0);
}

void HSHttpClient::httpResqustWithBaseUrl(const QString &baseUrl, const QString &urlString,
                                          const QVariantMap &parameters, const QVariantMap &arrayPara,
                                          CompletionBlock success, ErrorBlock failure)
{
    m_secrets = HSHttpClientLog::secretValues(storedSessionId(), parameters);
    HttpRequest *request = prepare(baseUrl, urlString, {}, std::move(success), std::move(failure));
    if (!parameters.isEmpty() || !arrayPara.isEmpty()) {
        // A merged copy serves the log only; the form below is built from the two maps separately.
        QVariantMap logged = parameters;
        for (auto it = arrayPara.cbegin(); it != arrayPara.cend(); ++it)
            logged.insert(it.key(), it.value());
        logParameters(logged);
    }
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        request->addPostValue(it.key(), parameterText(it.value()));
    for (auto it = arrayPara.cbegin(); it != arrayPara.cend(); ++it) {
        if (!isList(it.value()))
            continue;
        // Repeats the field name for each element: "ids" holding 3 and 5 is sent as ids=3 and
        // ids=5. An empty list adds no field at all.
        for (const QVariant &element : it.value().toList())
            request->addPostValue(it.key(), parameterText(element));
    }
    attachCookies(request, true);
    send(request, QStringLiteral("POST"), kTimeoutMSecs, kDeadlineMSecs);
}

// ---- reports ----------------------------------------------------------------------------------------

void HSHttpClient::cancelHTTPRequest()
{
    // The request object stays owned after the cancel and is replaced only by the next prepare(),
    // so myRequest() can still return a cancelled one.
    if (m_myRequest)
        m_myRequest->cancel();
    hideHUDView();
}

void HSHttpClient::showHUDView()
{
    // Removes an indicator left from before, so that a repeated call never leaves two. If the view
    // has been destroyed, its QPointer is null and no indicator appears.
    hideHUDView();
    if (m_showHUD && m_onView)
        m_HUD = HSProgressIndicator::create(m_onView, m_HUDString);
}

void HSHttpClient::hideHUDView()
{
    if (!m_HUD)
        return;
    // Taken out of the member before hide(), so that a call coming back here meanwhile finds
    // nothing to hide, and HUD() is already null.
    std::unique_ptr<HSProgressIndicator> indicator = std::move(m_HUD);
    indicator->hide();
}

void HSHttpClient::requestStarted(HttpRequest *request)
{
    Q_UNUSED(request);
    showHUDView();
}

void HSHttpClient::requestFinished(HttpRequest *request)
{
    hideHUDView();
    const int status = request->responseStatusCode();
    const QByteArray body = request->responseData();
    const QString address = request->url().toString(QUrl::FullyEncoded);
    // A response that arrived is still a failure outside 200 to 299: 204 goes on to the success
    // block, while 304 and 500 reach the failure block with their status and body.
    if (status < 200 || status > 299) {
        if (lcHSHttpClient().isInfoEnabled())
            qCInfo(lcHSHttpClient).noquote().nospace()
                << "fail:" << HSHttpClientLog::redact(address, m_secrets) << " = status " << status;
        deliverFailure(request, HttpError::make(HttpError::HttpStatus, status, body));
        return;
    }
    if (lcHSHttpClient().isInfoEnabled())
        qCInfo(lcHSHttpClient).noquote().nospace()
            << "succ:" << HSHttpClientLog::redact(address, m_secrets) << " = \n\n"
            << HSHttpClientLog::bodyExcerpt(body, m_secrets);
    // The text form is decoded only for bodies that are no document.
    std::optional<QVariant> document = parseDocument(body);
    const QVariant answer = document ? std::move(*document) : QVariant(request->responseString());
    // The block may drop this client; nothing of it is touched afterwards.
    CompletionBlock block = m_completionBlock;
    if (block)
        block(answer);
}

void HSHttpClient::requestFailed(HttpRequest *request)
{
    hideHUDView();
    deliverFailure(request, request->error());
}

void HSHttpClient::deliverFailure(HttpRequest *request, const HttpError &error)
{
    // Copied first: the sign-in hook or the block may drop this client.
    ErrorBlock block = m_errorBlock;
    // Sign-in starts before the failure block runs, so the block can already see
    // isExecuteLoginRunning() as true. The failed request is not sent again from here; its block
    // still receives the error.
    if (error.code == HttpError::AuthenticationNeeded && request->tag() != kExemptTag)
        startSilentSignIn();
    if (block)
        block(error);
}
