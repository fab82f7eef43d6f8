/*
 * Works out which origins may serve attachments and tests an address against them. The list is
 * rebuilt from the configuration at each call and nothing is kept here, so there is no copy to
 * refresh when a setting changes.
 */
#include "core/messages/QVAttachmentServers.h"

#include "core/QVConfigrationTool.h"

QList<platform::ServerOrigin> QVAttachmentServers::servers()
{
    QList<platform::ServerOrigin> servers;
    const auto add = [&servers](const QString &address) {
        // An address that yields no origin is skipped and an origin already listed is not added
        // again, so both settings naming one server give a single entry.
        if (const std::optional<platform::ServerOrigin> server =
                platform::ServerOrigin::of(QUrl(address.trimmed(), QUrl::StrictMode));
            server && !servers.contains(*server))
            servers.append(*server);
    };
    add(QVConfigrationTool::serverAddress());
    const QString imHost = QVConfigrationTool::value(QVConfigrationTool::kImHost).trimmed();
    if (!imHost.isEmpty()) {
        const QString upload = QVConfigrationTool::value(QVConfigrationTool::kImUploadAddress).trimmed();
        add(upload.isEmpty() ? QStringLiteral("https://") + imHost : upload);
    }
    return servers;
}

bool QVAttachmentServers::serves(const QUrl &address)
{
    return platform::ServerOrigin::anyServes(servers(), address);
}
