#pragma once

#include <memory>

#include <gtest/gtest.h>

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

// A client of the shared Prosody with the tests' app key registered, not yet signed in.
inline std::unique_ptr<platform::XmppImClient> makeProsodyClient()
{
    auto made = std::make_unique<platform::XmppImClient>(prosodyClientSettings(ProsodyServer::shared()));
    EXPECT_FALSE(made->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
    return made;
}

} // namespace support
