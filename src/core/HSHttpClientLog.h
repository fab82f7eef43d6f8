#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariantMap>

Q_DECLARE_LOGGING_CATEGORY(lcHSHttpClient)

// The REST client's console lines with their secrets masked: the session id, the app code and every
// password-like field (by name in queries, forms and JSON answers, and by value wherever the text
// repeats a value the request carried). They go to the category "qindra.rest", which is quiet unless
// asked for, e.g. QT_LOGGING_RULES="qindra.rest.info=true".
class HSHttpClientLog
{
public:
    static constexpr const char *kCategory = "qindra.rest";
    static constexpr const char *kMask = "***";
    // The most bytes of an answer's body a log line shows.
    static constexpr int kMaxLoggedBodyBytes = 4096;

    // Whether a field of this name holds a secret ("password", "oldPsd", "rsessionid", ...).
    static bool isSecretName(const QString &name);
    // The secret values of one request: the stored session id, the app code and the values of its
    // secret-named parameters.
    static QStringList secretValues(const QString &sessionId, const QVariantMap &parameters);
    static QString redact(const QString &text, const QStringList &secrets);
    // An answer's body for the log: its first kMaxLoggedBodyBytes, secrets masked, and for a longer body
    // a note of its full size.
    static QString bodyExcerpt(const QByteArray &body, const QStringList &secrets);
    // The parameter map as one line, "{name: value, ...}", secrets masked.
    static QString describeParameters(const QVariantMap &parameters, const QStringList &secrets);
};
