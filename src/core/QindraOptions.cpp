/*
 * Turns the command line into a checked set of start options: server, home folder and window size.
 * The two text parsers return nothing for input they refuse, and parse then prints a message to
 * stderr and returns nothing itself, so the caller gets either a complete set of options or none.
 */
#include "core/QindraOptions.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>

#include "platform/foundation/AppHome.h"

std::optional<QSize> QindraOptions::parseSize(const QString &text)
{
    // WxH, each three or four digits; read by hand, as a pattern would be compiled on every start.
    const auto side = [](QStringView digits) -> std::optional<int> {
        // The length limit also refuses an empty side, as in "x667", and keeps the number within
        // four digits, so toInt cannot overflow.
        if (digits.size() < 3 || digits.size() > 4)
            return std::nullopt;
        for (const QChar c : digits)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        return digits.toInt();
    };
    const QString trimmed = text.trimmed();
    const qsizetype x = trimmed.indexOf(QLatin1Char('x'));
    // Splits at the first lower-case x: "375x667" has it at 3, giving "375" and "667". A second x
    // would land in the height and fail the digit check.
    const std::optional<int> width = x < 0 ? std::nullopt : side(QStringView(trimmed).left(x));
    const std::optional<int> height = x < 0 ? std::nullopt : side(QStringView(trimmed).mid(x + 1));
    if (!width || !height)
        return std::nullopt;
    const QSize size(*width, *height);
    // Three digits alone are not enough: "200x400" gets this far and is refused for its width.
    if (size.width() < 240 || size.height() < 320)
        return std::nullopt;
    return size;
}

std::optional<QString> QindraOptions::parseServer(const QString &text, QString *reason)
{
    const auto refuse = [reason](const char *why) -> std::optional<QString> {
        if (reason)
            *reason = QString::fromLatin1(why);
        return std::nullopt;
    };
    // Strict mode makes a malformed address invalid instead of having QUrl repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return refuse("it is not a valid address");
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return refuse("its scheme is not http or https");
    if (url.host().isEmpty())
        return refuse("it has no host");
    // The search for "@" in the raw text catches an empty user part, which userInfo alone would
    // not show. It also refuses an "@" anywhere else, with the same reason.
    if (!url.userInfo().isEmpty() || text.contains(QLatin1Char('@')))
        return refuse("it has a user name or password");
    if (url.hasQuery())
        return refuse("it has a query (\"?...\")");
    if (url.hasFragment())
        return refuse("it has a fragment (\"#...\")");
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return refuse("it has a path");
    return url.toString(QUrl::RemovePath);
}

std::optional<QindraOptions> QindraOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Qindra, the app of the regional education bureau"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("Scheme and host of the bureau server."),
                                          QStringLiteral("URL"));
    const QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("The app's home folder."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size in points."),
                                        QStringLiteral("WxH"), QStringLiteral("375x667"));
    parser.addOptions({serverOption, homeOption, sizeOption});
    // Ends the process itself for --help, --version and unknown options, so an empty result from
    // this method means a refused server or size.
    parser.process(arguments);

    QindraOptions options;
    if (parser.isSet(serverOption)) {
        QString reason;
        const std::optional<QString> server = parseServer(parser.value(serverOption), &reason);
        if (!server) {
            fprintf(stderr,
                    "qindra: --server wants scheme, host and port only (http[s]://host[:port]), got \"%s\": "
                    "%s\n",
                    qPrintable(parser.value(serverOption)), qPrintable(reason));
            return std::nullopt;
        }
        options.server = *server;
    }
    // The option wins over the environment variable, which wins over the platform's default; a
    // variable set to empty text counts as unset.
    if (parser.isSet(homeOption))
        options.home = parser.value(homeOption);
    else if (!qEnvironmentVariableIsEmpty("QINDRA_HOME"))
        options.home = qEnvironmentVariable("QINDRA_HOME");
    else
        options.home = platform::AppHome::defaultRoot();

    // Without --size the value is the option's default, "375x667", which passes through the same
    // check, so a changed default must also keep to parseSize's limits.
    const std::optional<QSize> size = parseSize(parser.value(sizeOption));
    if (!size) {
        fprintf(stderr, "qindra: --size wants WxH in points, at least 240x320, got \"%s\"\n",
                qPrintable(parser.value(sizeOption)));
        return std::nullopt;
    }
    options.size = *size;
    return options;
}
