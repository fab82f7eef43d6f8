#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "platform/services/XmppImClient.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

namespace support {

// An IM client's settings for the tests' Prosody: its address, domains, upload service (whose web
// server is the one server trusted with files) and the certificate to trust.
inline platform::XmppImClient::Settings prosodyClientSettings(const ProsodyServer &server)
{
    platform::XmppImClient::Settings s;
    s.host = server.host();
    s.port = server.port();
    s.domain = server.domain();
    s.roomsDomain = server.roomsDomain();
    s.uploadService = server.uploadDomain();
    s.fileServers = {*platform::ServerOrigin::of(server.uploadAddress())};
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

// Signs `im` in as `user` with the account's credential and waits until its offline messages were
// handed over, which `ear` counts in `catchUps`.
template <typename Ear> void signInToProsody(platform::XmppImClient &im, Ear &ear, const QString &user)
{
    bool done = false;
    platform::ImErrorOpt error;
    const int catchUps = ear.catchUps;
    im.asyncLogin(user, ProsodyServer::shared().credential(user),
                  [&](const QVariantMap &, const platform::ImErrorOpt &e) {
                      done = true;
                      error = e;
                  });
    QINDRA_PUMP_UNTIL(done);
    ASSERT_FALSE(error) << error->description.toStdString();
    QINDRA_PUMP_UNTIL(ear.catchUps > catchUps);
}

} // namespace support
