#pragma once

#include "platform/services/XmppImClient.h"
#include "support/ProsodyServer.h"

namespace support {

// An IM client's settings for the tests' Prosody: its address, domains, upload service and the
// certificate to trust.
inline platform::XmppImClient::Settings prosodyClientSettings(const ProsodyServer &server)
{
    platform::XmppImClient::Settings s;
    s.host = server.host();
    s.port = server.port();
    s.domain = server.domain();
    s.roomsDomain = server.roomsDomain();
    s.uploadService = server.uploadDomain();
    s.trustedCertificate = server.certificatePath();
    return s;
}

} // namespace support
