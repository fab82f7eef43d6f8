/*
 * Runs the backend's install step against different host and port settings, then looks at which
 * messaging and push clients it left in place. Each case writes the configuration, calls
 * install(), and inspects the shared instances by dynamic_cast. When the XMPP client is expected,
 * its settings are compared with the configured values.
 */
#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/messages/QVImBackend.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/XmppPushService.h"
#include "support/AppHomeFixture.h"

namespace {

struct BackendCase
{
    const char *name;
    const char *host;
    const char *port;
    // Expected both as install()'s result and as the presence of the two XMPP classes.
    bool xmpp;
};

class QVImBackendTest : public support::AppHomeFixture, public ::testing::WithParamInterface<BackendCase>
{
protected:
    // The clients are reached through static accessors, so they are reset here to keep one case's
    // client from carrying into the next.
    void TearDown() override
    {
        platform::ImClient::setInstance(nullptr);
        platform::PushService::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }
};

// The XMPP client serves only with a host and a valid port configured; otherwise the in-process client
// stays, so a home without IM settings never tries to reach a server. The push client goes with it: the
// pushes arrive over that server, from its configured push service.
TEST_P(QVImBackendTest, InstallsTheXmppClientOnlyWhenAServerIsConfigured)
{
    // Settings come before install(), which takes no arguments. Only host and port vary, so they
    // alone decide the outcome.
    QVConfigrationTool::setValue(QVConfigrationTool::kImHost, QString::fromUtf8(GetParam().host));
    QVConfigrationTool::setValue(QVConfigrationTool::kImPort, QString::fromUtf8(GetParam().port));
    QVConfigrationTool::setValue(QVConfigrationTool::kImDomain, QStringLiteral("users.test"));
    QVConfigrationTool::setValue(QVConfigrationTool::kImPassword, QStringLiteral("shared-secret"));
    QVConfigrationTool::setValue(QVConfigrationTool::kImTrustedCertificate, QStringLiteral("server.crt"));
    QVConfigrationTool::setValue(QVConfigrationTool::kImPushService, QStringLiteral("push.users.test"));
    EXPECT_EQ(QVImBackend::install(), GetParam().xmpp);
    EXPECT_EQ(dynamic_cast<platform::XmppPushService *>(&platform::PushService::instance()) != nullptr,
              GetParam().xmpp);
    auto *xmpp = dynamic_cast<platform::XmppImClient *>(&platform::ImClient::instance());
    // A fatal check, so past it a null pointer means the local client was expected.
    ASSERT_EQ(xmpp != nullptr, GetParam().xmpp);
    if (!xmpp) {
        EXPECT_TRUE(dynamic_cast<platform::LocalImClient *>(&platform::ImClient::instance()));
        return;
    }
    EXPECT_EQ(xmpp->settings().host, QString::fromUtf8(GetParam().host));
    EXPECT_EQ(xmpp->settings().port, QString::fromUtf8(GetParam().port).toUShort());
    // The JID joins the user id and the configured domain.
    EXPECT_EQ(xmpp->userJid("3001"), "3001@users.test");
    EXPECT_EQ(xmpp->settings().autoLoginPassword, "shared-secret");
    EXPECT_EQ(xmpp->settings().trustedCertificate, "server.crt");
    EXPECT_EQ(xmpp->settings().pushService, "push.users.test");
}

// 70000 exceeds 65535, the largest 16-bit port; NoHost keeps a usable port, so the empty host
// alone decides.
INSTANTIATE_TEST_SUITE_P(Cases, QVImBackendTest,
                         ::testing::Values(BackendCase{"NoHost", "", "5222", false},
                                           BackendCase{"Host", "127.0.0.1", "5299", true},
                                           BackendCase{"PortNotANumber", "127.0.0.1", "xmpp", false},
                                           BackendCase{"PortOutOfRange", "127.0.0.1", "70000", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
