// The static pages, laid out for a phone: the maker's usage help and terms of service on the school
// root ("help.html", "privacy.html"), so that the app's help-site setting can point at the simulated
// server, and the regional portal's home page on the bureau root ("file/portal.html"), a plain page
// that stands for it, with the stylesheet the first two share ("phone.css"). Public.
#include <QFile>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

void registerHelpRoutes(SimServer &server)
{
    struct Page
    {
        QString path;
        QString file;
        QByteArray type;
    };
    const QByteArray html = "text/html; charset=utf-8";
    const QList<Page> pages{
        {kSchoolRoot + QStringLiteral("help.html"), QStringLiteral(":/sim/pages/help.html"), html},
        {kSchoolRoot + QStringLiteral("privacy.html"), QStringLiteral(":/sim/pages/privacy.html"), html},
        {kSchoolRoot + QStringLiteral("phone.css"), QStringLiteral(":/sim/pages/phone.css"),
         "text/css; charset=utf-8"},
        {kEducationRoot + QStringLiteral("file/portal.html"), QStringLiteral(":/sim/pages/portal.html"),
         html},
    };
    for (const auto &[path, file, type] : pages)
        server.addRoute(
            QStringLiteral("GET"), path,
            // Captured by a named copy: clang before 16 does not capture structured bindings.
            [file = file, type = type](const SimRequest &) {
                QFile page(file);
                if (!page.open(QIODevice::ReadOnly))
                    return SimResponse::notFound();
                return SimResponse::bytes(type, page.readAll());
            },
            SimAccess::File);
}

} // namespace sim
