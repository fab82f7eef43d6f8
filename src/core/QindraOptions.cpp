#include "core/QindraOptions.h"

#include <cstdio>

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QUrl>

#include "platform/foundation/AppHome.h"

std::optional<QSize> QindraOptions::parseSize(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{3,4})x(\\d{3,4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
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
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return refuse("it is not a valid address");
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return refuse("its scheme is not http or https");
    if (url.host().isEmpty())
        return refuse("it has no host");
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
    if (parser.isSet(homeOption))
        options.home = parser.value(homeOption);
    else if (!qEnvironmentVariableIsEmpty("QINDRA_HOME"))
        options.home = qEnvironmentVariable("QINDRA_HOME");
    else
        options.home = platform::AppHome::defaultRoot();

    const std::optional<QSize> size = parseSize(parser.value(sizeOption));
    if (!size) {
        fprintf(stderr, "qindra: --size wants WxH in points, at least 240x320, got \"%s\"\n",
                qPrintable(parser.value(sizeOption)));
        return std::nullopt;
    }
    options.size = *size;
    return options;
}
