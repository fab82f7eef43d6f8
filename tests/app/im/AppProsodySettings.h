#pragma once

#include <QString>

#include "SimServer.h"
#include "core/QVConfigrationTool.h"
#include "support/ProsodyServer.h"

namespace test {

// Points the app's IM settings at the tests' Prosody: its address, domains, the web server of
// its upload service and the certificate to trust. The shared IM password stays the configured default, which
// anyone who has the app knows: the accounts sign in with the credentials `bureau` (the test's simulated
// server) issues with its sign-in answers, which Prosody checks with it. The push service stays unset; a test
// that wants pushes sets it. The fixture's TearDown calls releaseProsody().
inline bool configureAppForProsody(support::ProsodyServer &server, sim::SimServer &bureau)
{
    QVConfigrationTool::setValue(QVConfigrationTool::kImHost, server.host());
    QVConfigrationTool::setValue(QVConfigrationTool::kImPort, QString::number(server.port()));
    QVConfigrationTool::setValue(QVConfigrationTool::kImDomain, server.domain());
    QVConfigrationTool::setValue(QVConfigrationTool::kImRoomsDomain, server.roomsDomain());
    QVConfigrationTool::setValue(QVConfigrationTool::kImUploadAddress, server.uploadAddress().toString());
    QVConfigrationTool::setValue(QVConfigrationTool::kImTrustedCertificate, server.certificatePath());
    bureau.setImAuthSecret(server.authSecret());
    return server.checkCredentialsWith(bureau.baseUrl());
}

// Prosody checks credentials with its own stand-in again, as the test's simulated server goes.
inline void releaseProsody(support::ProsodyServer &server)
{
    server.checkCredentialsWith({});
}

} // namespace test
