#include "core/messages/QVImBackend.h"

#include <memory>

#include "core/QVConfigrationTool.h"
#include "core/QVImSettingsKeys.h"

std::optional<platform::XmppImClient::Settings> QVImBackend::xmppSettings()
{
    platform::XmppImClient::Settings settings;
    settings.host = QVConfigrationTool::value(QVImSettingsKeys::kImHost).trimmed();
    if (settings.host.isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint port = QVConfigrationTool::value(QVImSettingsKeys::kImPort).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return std::nullopt;
    settings.port = quint16(port);
    settings.domain = QVConfigrationTool::value(QVImSettingsKeys::kImDomain);
    settings.roomsDomain = QVConfigrationTool::value(QVImSettingsKeys::kImRoomsDomain);
    settings.uploadService = QVConfigrationTool::value(QVImSettingsKeys::kImUploadService);
    settings.trustedCertificate = QVConfigrationTool::value(QVImSettingsKeys::kImTrustedCertificate);
    settings.autoLoginPassword = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
    return settings;
}

bool QVImBackend::install()
{
    const auto settings = xmppSettings();
    if (!settings)
        return false;
    platform::ImClient::setInstance(std::make_unique<platform::XmppImClient>(*settings));
    return true;
}
