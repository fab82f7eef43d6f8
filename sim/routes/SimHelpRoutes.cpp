// The maker's usage help and terms of service, served on the school root ("help.html",
// "privacy.html") so that the app's help-site setting can point at the simulated server. Public.
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

void registerHelpRoutes(SimServer &server)
{
    const QList<QPair<QString, QString>> pages{
        {QStringLiteral("help.html"), QStringLiteral("Qindra 使用帮助")},
        {QStringLiteral("privacy.html"), QStringLiteral("Qindra 服务协议")},
    };
    for (const auto &[file, title] : pages)
        server.addRoute(
            QStringLiteral("GET"), kSchoolRoot + file,
            [title](const SimRequest &) {
                const QString html =
                    QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                   "<body><h1>%1</h1><p>欢迎使用 Qindra 家校通。</p></body></html>")
                        .arg(title);
                return SimResponse::bytes("text/html; charset=utf-8", html.toUtf8());
            },
            SimAccess::File);
}

} // namespace sim
