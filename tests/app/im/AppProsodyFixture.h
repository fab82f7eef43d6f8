#pragma once

#include <gtest/gtest.h>

#include "../AppDelegateFixture.h"
#include "AppProsodySettings.h"
#include "core/messages/QVImBackend.h"
#include "support/ProsodyServer.h"

namespace test {

// The app in a window against the in-process simulated server and the tests' Prosody, which checks the
// accounts' credentials with that server, with the XMPP client installed as the executable installs it.
class AppProsodyFixture : public AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        ASSERT_TRUE(configureAppForProsody(server, simServer())) << server.error().toStdString();
        ASSERT_TRUE(QVImBackend::install());
        m_im = nullptr; // the in-process client is gone
    }
    void TearDown() override
    {
        releaseProsody(support::ProsodyServer::shared());
        AppDelegateFixture::TearDown();
    }
};

} // namespace test
