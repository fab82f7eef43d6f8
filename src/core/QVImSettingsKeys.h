#pragma once

// Keys of the settings of the XMPP server (values through QVConfigrationTool, which holds their
// defaults): without a host the in-process client serves. The trusted certificate is a PEM file the
// server's certificate must verify against.
namespace QVImSettingsKeys {
inline constexpr const char *kImHost = "imHost";
inline constexpr const char *kImPort = "imPort";
inline constexpr const char *kImDomain = "imDomain";
inline constexpr const char *kImRoomsDomain = "imRoomsDomain";
inline constexpr const char *kImUploadService = "imUploadService";
inline constexpr const char *kImTrustedCertificate = "imTrustedCertificate";
} // namespace QVImSettingsKeys
