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
        const QUrl url(parser.value(serverOption));
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            || url.host().isEmpty()) {
            fprintf(stderr, "qindra: --server wants an http or https address, got \"%s\"\n",
                    qPrintable(parser.value(serverOption)));
            return std::nullopt;
        }
        options.server = url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::StripTrailingSlash);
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
