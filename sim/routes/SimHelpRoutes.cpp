// The static pages, laid out for a phone: the maker's usage help and terms of service on the school
// root ("help.html", "privacy.html"), so that the app's help-site setting can point at the simulated
// server, and the regional portal's home page on the bureau root ("file/portal.html"), a plain page
// that stands for it. Public.
#include <QFile>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

void registerHelpRoutes(SimServer &server)
{
    const QList<QPair<QString, QString>> pages{
        {kSchoolRoot + QStringLiteral("help.html"), QStringLiteral(":/sim/pages/help.html")},
        {kSchoolRoot + QStringLiteral("privacy.html"), QStringLiteral(":/sim/pages/privacy.html")},
        {kEducationRoot + QStringLiteral("file/portal.html"), QStringLiteral(":/sim/pages/portal.html")},
    };
    for (const auto &[path, file] : pages)
        server.addRoute(
            QStringLiteral("GET"), path,
            // Captured by a named copy: clang before 16 does not capture structured bindings.
            [file = file](const SimRequest &) {
                QFile page(file);
                if (!page.open(QIODevice::ReadOnly))
                    return SimResponse::notFound();
                return SimResponse::bytes("text/html; charset=utf-8", page.readAll());
            },
            SimAccess::File);
}

} // namespace sim
