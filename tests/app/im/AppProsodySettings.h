#pragma once

#include <QString>

#include "core/QVConfigrationTool.h"
#include "support/ProsodyServer.h"

namespace test {

// Points the app's IM settings at the tests' Prosody: its address, domains, the web server of its
// upload service, the certificate to trust and the accounts' password. The push service stays unset; a test
// that wants pushes sets it.
inline void configureAppForProsody(const support::ProsodyServer &server)
{
    QVConfigrationTool::setValue(QVConfigrationTool::kImHost, server.host());
    QVConfigrationTool::setValue(QVConfigrationTool::kImPort, QString::number(server.port()));
    QVConfigrationTool::setValue(QVConfigrationTool::kImDomain, server.domain());
    QVConfigrationTool::setValue(QVConfigrationTool::kImRoomsDomain, server.roomsDomain());
    QVConfigrationTool::setValue(QVConfigrationTool::kImUploadAddress, server.uploadAddress().toString());
    QVConfigrationTool::setValue(QVConfigrationTool::kImTrustedCertificate, server.certificatePath());
    QVConfigrationTool::setValue(QVConfigrationTool::kImPassword, server.password());
}

} // namespace test
