#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/HSProgressIndicator.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

// The app's REST client. One client carries one request at a time: it builds the address from a
// server root and a relative path, sends the parameters as a query (GET) or a form, attaches the
// session and app-code cookies, shows an optional progress indicator over its view and hands the
// parsed answer to the success block or the error to the failure block, on the main thread.
//
// Answers: a 2xx answer whose body is a JSON object or array arrives as QVariantMap/QVariantList, in
// which a member whose value is null holds an empty text; any other 2xx body arrives as its text.
// A 401 fails with AuthenticationNeeded and, unless the path is a sign-in resource or the system
// notice, asks the app once to sign in again silently. Every other status fails with HttpStatus and
// the status, so a refusal never looks like success.
//
// Every request has a 10 s idle time-out (30 s for uploads) and an answer size limit; requests other
// than uploads also have an overall deadline.
//
// Query names and values are encoded one by one; text that becomes part of a path goes through
// pathSegment() first. Starting a request cancels the client's previous one; cancelling or dropping
// the client guarantees that no block runs afterwards.
class HSHttpClient
{
public:
    using CompletionBlock = std::function<void(const QVariant &answer)>;
    using ErrorBlock = std::function<void(const platform::HttpError &error)>;
    // Part name -> pictures, walked in key order.
    using ImageGroups = QMap<QString, QList<QImage>>;

    static constexpr qint64 kTimeoutMSecs = 10'000;
    // The longest a request other than an upload may take in all, however steadily bytes trickle in.
    static constexpr qint64 kDeadlineMSecs = 30'000;
    static constexpr qint64 kUploadTimeoutMSecs = 30'000;
    // The longest answer a request accepts; a longer one fails with AnswerTooLarge.
    static constexpr qint64 kMaxAnswerBytes = 32LL * 1024 * 1024;
    // The tag of requests whose authentication failure must not start a silent sign-in.
    static constexpr int kExemptTag = -1;
    static constexpr int kCookieLifetimeSecs = 3600;
    static constexpr int kJpegQuality = 10; // on Qt's 0..100 scale

    HSHttpClient();
    // A client whose progress indicator, when `showHUD` is set, covers `view` with `HUDString`.
    HSHttpClient(QObject *view, bool showHUD, const QString &HUDString);
    ~HSHttpClient();
    HSHttpClient(const HSHttpClient &) = delete;
    HSHttpClient &operator=(const HSHttpClient &) = delete;

    HSProgressIndicator *HUD() const { return m_HUD.get(); }
    QObject *onView() const { return m_onView; }
    void setOnView(QObject *view) { m_onView = view; }
    bool showHUD() const { return m_showHUD; }
    void setShowHUD(bool show) { m_showHUD = show; }
    QString HUDString() const { return m_HUDString; }
    void setHUDString(const QString &text) { m_HUDString = text; }
    platform::HttpRequest *myRequest() const { return m_myRequest.get(); }
    const CompletionBlock &completionBlock() const { return m_completionBlock; }
    void setCompletionBlock(CompletionBlock block) { m_completionBlock = std::move(block); }
    const ErrorBlock &errorBlock() const { return m_errorBlock; }
    void setErrorBlock(ErrorBlock block) { m_errorBlock = std::move(block); }
    qint64 maxAnswerBytes() const { return m_maxAnswerBytes; }
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    // School platform root, session cookie when stored, query or URL-encoded form, 10 s.
    void httpResqustSessionWithUrlString(const QString &urlString, const QString &method,
                                         const QVariantMap &parameters, CompletionBlock success,
                                         ErrorBlock failure);
    // The same on the education-bureau root.
    void httpEdcResqustSessionWithUrlString(const QString &urlString, const QString &method,
                                            const QVariantMap &parameters, CompletionBlock success,
                                            ErrorBlock failure);
    // School platform root without the session cookie (sign-in, user look-ups).
    void httpResqustWithUrlString(const QString &urlString, const QString &method,
                                  const QVariantMap &parameters, CompletionBlock success, ErrorBlock failure);
    // School platform root; the form of a request other than GET goes out as multipart.
    void httpResqustDataSecWithUrlString(const QString &urlString, const QString &method,
                                         const QVariantMap &parameters, CompletionBlock success,
                                         ErrorBlock failure);
    void httpResqustSessionWithBaseUrl(const QString &baseUrl, const QString &urlString,
                                       const QString &method, const QVariantMap &parameters,
                                       CompletionBlock success, ErrorBlock failure);
    void httpResqustWithBaseUrl(const QString &baseUrl, const QString &urlString, const QString &method,
                                bool session, const QVariantMap &parameters, CompletionBlock success,
                                ErrorBlock failure);
    // The request every operation above forwards to.
    void httpResqustWithBaseUrl(const QString &baseUrl, const QString &urlString, const QString &method,
                                bool session, const QVariantMap &parameters, bool isDataType,
                                CompletionBlock success, ErrorBlock failure);

    // Multipart upload on the school platform root, 30 s: text fields, the "voice" entry as a file part,
    // an empty "typeControl" part when parameters exist, then the pictures as JPEG parts numbered
    // "0.png", "1.png", ... across all groups (an empty group sends one empty part of its name).
    void uploadImageDataWithUrlString(const QString &urlString, const QVariantMap &parameters,
                                      const QString &method, const ImageGroups &imageDatas,
                                      CompletionBlock success, ErrorBlock failure);
    // Class-chat message, POST multipart, 30 s: "type" 0 sends "description" as text with an empty
    // "fdsaffdsafeedsrq" part; any other type sends "description" as a file part of voice bytes.
    void sendDataWithUrlString(const QString &urlString, const QVariantMap &parameters,
                               CompletionBlock success, ErrorBlock failure);
    // POST URL-encoded on the caller's base, 10 s: the parameters, then one field per element of each
    // list in `arrayPara`, under the list's name and in list order; entries that are not lists are left
    // out.
    void httpResqustWithBaseUrl(const QString &baseUrl, const QString &urlString,
                                const QVariantMap &parameters, const QVariantMap &arrayPara,
                                CompletionBlock success, ErrorBlock failure);

    // Stops the running request; neither block runs for it afterwards and its indicator goes.
    void cancelHTTPRequest();
    // One request cookie: name `key`, value `value`, the server address as domain, path "/", an
    // expiry one hour after now.
    static platform::HttpCookie cookieValue(const QString &value, const QString &key);

    // The HTTP request's reports.
    void requestStarted(platform::HttpRequest *request);
    void requestFinished(platform::HttpRequest *request);
    void requestFailed(platform::HttpRequest *request);
    void showHUDView();
    void hideHUDView();

    // Text typed by the user that becomes one segment of a path ("rest/user/%1"): every character
    // that could end or re-shape the segment ("/", "?", "#", "%", "&", space, ...) is encoded.
    static QString pathSegment(const QString &text);
    // The text a parameter value travels as: numbers in decimal, booleans as 1 or 0.
    static QString parameterText(const QVariant &value);
    // Whether a 401 on this path must not start the silent sign-in: the sign-in resource "rest/auth"
    // with anything below it, and the system notice "rest/halt/get".
    static bool isAuthExempt(const QString &urlString);
    // The answer a success block receives for a 2xx body: the JSON object or array with null members
    // as empty texts, else `text` (the body as the answer's character set decodes it).
    static QVariant parseAnswer(const QByteArray &body, const QString &text);
    // The document part of parseAnswer: none when the body is no JSON object or array.
    static std::optional<QVariant> parseDocument(const QByteArray &body);

    // The app's silent sign-in after an authentication failure (QVAppInterface::executeLogin) starts at
    // most once until the app reports through executeLoginFinished() that the sign-in ended, however
    // many requests fail meanwhile.
    static void executeLoginFinished();
    static bool isExecuteLoginRunning();

private:
    // The common frame: remembers the blocks, drops the previous request, creates the new one and
    // logs its address. `query` is already encoded and may be empty.
    platform::HttpRequest *prepare(const QString &baseUrl, const QString &urlString, const QString &query,
                                   CompletionBlock success, ErrorBlock failure);
    void attachCookies(platform::HttpRequest *request, bool session) const;
    void send(platform::HttpRequest *request, const QString &method, qint64 timeout, qint64 deadline);
    void logParameters(const QVariantMap &parameters) const;
    void deliverFailure(platform::HttpRequest *request, const platform::HttpError &error);
    static QString storedSessionId();
    static void startSilentSignIn();

    std::unique_ptr<HSProgressIndicator> m_HUD;
    QPointer<QObject> m_onView;
    bool m_showHUD = false;
    QString m_HUDString;
    platform::HttpRequestPtr m_myRequest;
    CompletionBlock m_completionBlock;
    ErrorBlock m_errorBlock;
    qint64 m_maxAnswerBytes = kMaxAnswerBytes;
    QStringList m_secrets; // of the current request, for its log lines
};
