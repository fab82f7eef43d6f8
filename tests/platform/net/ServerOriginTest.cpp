#include <gtest/gtest.h>

#include "platform/net/ServerOrigin.h"
#include "support/CasePrinters.h"

using platform::ServerOrigin;

namespace {

using scenario_cases::PrintTo;

struct AddressCase
{
    const char *scenario;
    const char *address;
    bool served;
};

class ServerOriginTest : public ::testing::TestWithParam<AddressCase>
{
};

// An address is served only by the very server it names: the same scheme, host and port, and no user
// name, whose text could pass for the trusted host while the address names another. A check of the
// host alone lets another port of the host (any service on the machine) through; one of the text's
// beginning lets "http://good:5280@evil/" through.
TEST_P(ServerOriginTest, ServesOnlyItsOwnSchemeHostAndPort)
{
    const std::optional<ServerOrigin> files = ServerOrigin::of(QUrl(QStringLiteral("http://127.0.0.1:5280")));
    ASSERT_TRUE(files);
    const QUrl address(QString::fromUtf8(GetParam().address), QUrl::StrictMode);
    EXPECT_EQ(files->serves(address), GetParam().served);
    const std::optional<ServerOrigin> bureau =
        ServerOrigin::of(QUrl(QStringLiteral("https://bureau.example.cn/")));
    ASSERT_TRUE(bureau);
    EXPECT_EQ(ServerOrigin::anyServes({*bureau, *files}, address), GetParam().served);
    EXPECT_FALSE(ServerOrigin::anyServes({}, address));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ServerOriginTest,
    ::testing::Values(
        AddressCase{"a file of the server", "http://127.0.0.1:5280/file_share/abc/x.jpg", true},
        AddressCase{"with a query and a fragment", "http://127.0.0.1:5280/x.jpg?v=1#top", true},
        AddressCase{"scheme and host in capitals", "HTTP://127.0.0.1:5280/x.jpg", true},
        AddressCase{"another port", "http://127.0.0.1:5281/x.jpg", false},
        AddressCase{"the scheme's own port", "http://127.0.0.1/x.jpg", false},
        AddressCase{"another scheme on the same port", "https://127.0.0.1:5280/x.jpg", false},
        AddressCase{"another host", "http://127.0.0.2:5280/x.jpg", false},
        AddressCase{"another name of the host", "http://localhost:5280/x.jpg", false},
        AddressCase{"a host that begins like it", "http://127.0.0.1.evil.test:5280/x.jpg", false},
        AddressCase{"the server as a user name", "http://127.0.0.1:5280@evil.test/x.jpg", false},
        AddressCase{"a user name on the server", "http://good@127.0.0.1:5280/x.jpg", false},
        AddressCase{"a user and password on the server", "http://a:b@127.0.0.1:5280/x.jpg", false},
        AddressCase{"a local file", "file:///etc/passwd", false},
        AddressCase{"a data address", "data:image/png;base64,iVBORw0KGgo=", false},
        AddressCase{"another protocol", "ftp://127.0.0.1:5280/x.jpg", false},
        AddressCase{"without a scheme", "//127.0.0.1:5280/x.jpg", false},
        AddressCase{"a path alone", "/file_share/x.jpg", false}, AddressCase{"nothing", "", false}),
    [](const auto &info) { return std::to_string(info.index); });

// The bureau's address on its scheme's own port is the same server whether or not the port is written.
TEST(ServerOriginOfTest, TakesTheSchemesOwnPortAndRefusesWhatIsNoServer)
{
    const std::optional<ServerOrigin> bureau =
        ServerOrigin::of(QUrl(QStringLiteral("https://Bureau.Example.cn")));
    ASSERT_TRUE(bureau);
    EXPECT_EQ(bureau->toString(), QStringLiteral("https://bureau.example.cn:443"));
    EXPECT_TRUE(
        bureau->serves(QUrl(QStringLiteral("https://bureau.example.cn:443/brell_spring/file/a.jpg"))));
    for (const char *address :
         {"http://user@bureau.example.cn", "file:///tmp", "ftp://bureau.example.cn", "", "http://"})
        EXPECT_FALSE(ServerOrigin::of(QUrl(QString::fromUtf8(address)))) << address;
}

} // namespace
