#pragma once

#include <memory>

#include <QUrl>

#include <gtest/gtest.h>

#include "support/AppHomeFixture.h"
#include "support/TestHttpServer.h"

namespace support {

// An own app home plus a scripted HTTP server on a loopback port, listening before the test starts.
// A derived fixture drops what talks to the server in its TearDown before calling this one's, which
// stops the server.
class TestServerFixture : public AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        server = std::make_unique<TestHttpServer>();
        ASSERT_TRUE(server->isListening());
    }
    void TearDown() override
    {
        server.reset();
        AppHomeFixture::TearDown();
    }

    // The server's address of `path`.
    QUrl url(const QString &path) const { return QUrl(server->address() + path); }

    std::unique_ptr<TestHttpServer> server;
};

} // namespace support
