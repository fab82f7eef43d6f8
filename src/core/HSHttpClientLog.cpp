/*
 * Turns a request's parameters and an answer's body into log text with the secrets masked.
 * secretValues() gathers the list of values that the other functions take, and redact() does the
 * masking, first by field name and then by those values. bodyExcerpt() and describeParameters()
 * pass their text through it and add what it cannot see: a secret cut in half, or a parameter
 * whose name stands apart from its value. The only state kept is the compiled patterns, each built
 * at its first use.
 */
#include "core/HSHttpClientLog.h"

#include <algorithm>
#include <iterator>

#include <QRegularExpression>
#include <QUrl>

#include "core/QVConfigrationTool.h"

// With QtWarningMsg as the threshold, debug and info lines stay off until a logging rule turns
// them on.
Q_LOGGING_CATEGORY(lcHSHttpClient, HSHttpClientLog::kCategory, QtWarningMsg)

namespace {
// Shorter values would mask unrelated text (a password "1" would blank every digit one).
constexpr int kMinMaskedLength = 4;
// A name that holds one of these, in any case, names a secret.
constexpr QLatin1StringView kSecretWords[] = {QLatin1StringView("pass"),      QLatin1StringView("psd"),
                                              QLatin1StringView("pwd"),       QLatin1StringView("sessionid"),
                                              QLatin1StringView("token"),     QLatin1StringView("secret"),
                                              QLatin1StringView("verifycode")};

// The group is non-capturing, so \1 in the replacements stays the text before the value. The words
// go in unescaped: a new one must hold no regular expression characters.
QString secretNamePattern()
{
    QStringList words;
    for (const QLatin1StringView word : kSecretWords)
        words << QString(word);
    return QStringLiteral("(?:%1)").arg(words.join(QLatin1Char('|')));
}
} // namespace

bool HSHttpClientLog::isSecretName(const QString &name)
{
    // A plain search: the first request of a start (made before the first frame) compiles no pattern.
    return std::any_of(std::begin(kSecretWords), std::end(kSecretWords),
                       [&name](QLatin1StringView word) { return name.contains(word, Qt::CaseInsensitive); });
}

QStringList HSHttpClientLog::secretValues(const QString &sessionId, const QVariantMap &parameters)
{
    QStringList secrets;
    if (!sessionId.isEmpty())
        secrets << sessionId;
    const QString appCode = QVConfigrationTool::appCode();
    if (!appCode.isEmpty())
        secrets << appCode;
    // These values are masked wherever they turn up, so a password the server repeats under a
    // harmless name is covered too.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        if (isSecretName(it.key()) && !it.value().toString().isEmpty())
            secrets << it.value().toString();
    return secrets;
}

QString HSHttpClientLog::redact(const QString &text, const QStringList &secrets)
{
    const QString mask = QString::fromLatin1(kMask);
    QString result = text;
    // "name":"value" or "name":123 in JSON answers.
    static const QRegularExpression jsonMember(
        QStringLiteral("(\"[^\"]*") + secretNamePattern() +
            QStringLiteral("[^\"]*\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|-?[0-9][0-9.eE+-]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // Group 1 keeps the name and colon, and the value is replaced whole: "token": 123 becomes
    // "token": "***". Escaped characters are matched in pairs, so an escaped quote inside a value
    // does not end it early.
    result.replace(jsonMember, QStringLiteral("\\1\"***\""));
    // name=value in queries.
    static const QRegularExpression queryPair(QStringLiteral("([?&;][^=&#?]*") + secretNamePattern() +
                                                  QStringLiteral("[^=&#]*=)([^&#]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The value ends at the next & or #, so "?user=a&password=b#top" becomes
    // "?user=a&password=***#top". Masking by name has no minimum length, unlike masking by value
    // below.
    result.replace(queryPair, QStringLiteral("\\1***"));
    for (const QString &secret : secrets) {
        if (secret.size() < kMinMaskedLength)
            continue;
        result.replace(secret, mask);
        // The same value as it stands percent-encoded in an address.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(secret));
        // Equal forms were dealt with by the replacement above. A secret such as "a b+c" also has
        // to be found as "a%20b%2Bc".
        if (encoded != secret)
            result.replace(encoded, mask);
    }
    return result;
}

QString HSHttpClientLog::bodyExcerpt(const QByteArray &body, const QStringList &secrets)
{
    if (body.size() <= kMaxLoggedBodyBytes)
        return redact(QString::fromUtf8(body), secrets);
    QString head = redact(QString::fromUtf8(body.left(kMaxLoggedBodyBytes)), secrets);
    // A secret the cut runs through: a secret-named member's text left open, or the first part of a
    // value the request carried.
    static const QRegularExpression openMember(
        QStringLiteral("(\"[^\"]*") + secretNamePattern() +
            QStringLiteral("[^\"]*\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\\\\?$"),
        QRegularExpression::CaseInsensitiveOption);
    // redact() needs the closing quote and so passes over a value the cut left open. A head ending
    // in "token":"abc comes out ending in "token":"***, and the optional backslash in the pattern
    // takes an escape cut in two.
    head.replace(openMember, QStringLiteral("\\1\"***"));
    for (const QString &secret : secrets) {
        if (secret.size() < kMinMaskedLength)
            continue;
        // Whole secrets are already masked, so the search starts one character short and takes the
        // longest match. For the secret "abcdef" and a head ending in "abc", lengths 5 and 4 fail
        // and 3 is chopped. A chance match of one character is chopped as well.
        for (qsizetype length = qMin(secret.size() - 1, head.size()); length > 0; --length) {
            if (head.endsWith(QStringView(secret).left(length))) {
                head.chop(length);
                break;
            }
        }
    }
    return head + QStringLiteral(" ... (%1 bytes in all)").arg(body.size());
}

QString HSHttpClientLog::describeParameters(const QVariantMap &parameters, const QStringList &secrets)
{
    QStringList pairs;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        QString value;
        // The name is tested before the type, so a secret-named list or byte array is masked
        // whole. Byte arrays otherwise show only their size. The map is sorted by key, giving for
        // example {ids: [1, 2], password: ***, photo: <2048 bytes>}.
        if (isSecretName(it.key()))
            value = QString::fromLatin1(kMask);
        else if (it.value().typeId() == QMetaType::QVariantList ||
                 it.value().typeId() == QMetaType::QStringList)
            value = QLatin1Char('[') + redact(it.value().toStringList().join(QStringLiteral(", ")), secrets) +
                    QLatin1Char(']');
        else if (it.value().typeId() == QMetaType::QByteArray)
            value = QStringLiteral("<%1 bytes>").arg(it.value().toByteArray().size());
        else
            value = redact(it.value().toString(), secrets);
        pairs << it.key() + QStringLiteral(": ") + value;
    }
    return QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
}
