/*
 * Reads the IM settings from the configuration and, when they are usable, replaces the process's
 * IM and push clients. The host and port decide whether there are settings at all; the other
 * values are passed on without a check here. When there are none, install() leaves both instances
 * untouched.
 */
#include "core/messages/QVImBackend.h"

#include <memory>

#include "core/QVConfigrationTool.h"
#include "core/QVPushTagUpload.h"
#include "core/messages/QVAttachmentServers.h"
#include "platform/services/XmppPushService.h"

std::optional<platform::XmppImClient::Settings> QVImBackend::xmppSettings()
{
    platform::XmppImClient::Settings settings;
    settings.host = QVConfigrationTool::value(QVConfigrationTool::kImHost).trimmed();
    if (settings.host.isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint port = QVConfigrationTool::value(QVConfigrationTool::kImPort).toUInt(&ok);
    // The range is checked before the cast to 16 bits, which would otherwise turn 70000 into port
    // 4464. An empty or non-numeric port fails through ok.
    if (!ok || port == 0 || port > 65535)
        return std::nullopt;
    settings.port = quint16(port);
    settings.domain = QVConfigrationTool::value(QVConfigrationTool::kImDomain);
    settings.roomsDomain = QVConfigrationTool::value(QVConfigrationTool::kImRoomsDomain);
    settings.uploadService = QVConfigrationTool::value(QVConfigrationTool::kImUploadService);
    // A copy taken now: the client's settings hold this list, while QVAttachmentServers::serves()
    // reads the configuration again at each call.
    settings.fileServers = QVAttachmentServers::servers();
    settings.trustedCertificate = QVConfigrationTool::value(QVConfigrationTool::kImTrustedCertificate);
    settings.autoLoginPassword = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
    settings.pushService = QVConfigrationTool::value(QVConfigrationTool::kImPushService).trimmed();
    return settings;
}

bool QVImBackend::install()
{
    const auto settings = xmppSettings();
    if (!settings)
        return false;
    platform::ImClient::setInstance(std::make_unique<platform::XmppImClient>(*settings));
    // The pushes come over the same server; the tags go to the provider the bureau server serves.
    platform::PushService::setInstance(
        std::make_unique<platform::XmppPushService>(&QVPushTagUpload::registerTags));
    return true;
}
