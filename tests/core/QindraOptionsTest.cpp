#include <optional>
#include <ostream>

#include <gtest/gtest.h>

#include "core/QindraOptions.h"

// The command line accepts the documented forms and rejects bad sizes and addresses.
TEST(QindraOptionsTest, ParsesServerHomeAndSize)
{
    const auto options = QindraOptions::parse(
        {"qindra", "--server", "http://127.0.0.1:8080/", "--home", "/tmp/h", "--size", "320x568"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->server, "http://127.0.0.1:8080");
    EXPECT_EQ(options->home, "/tmp/h");
    EXPECT_EQ(options->size, QSize(320, 568));

    const auto defaults = QindraOptions::parse({"qindra"});
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->size, QSize(375, 667));
}

TEST(QindraOptionsTest, RejectsBadInput)
{
    EXPECT_FALSE(QindraOptions::parse({"qindra", "--size", "huge"}).has_value());
    EXPECT_FALSE(QindraOptions::parse({"qindra", "--size", "100x100"}).has_value());
    EXPECT_FALSE(QindraOptions::parse({"qindra", "--server", "ftp://x"}).has_value());
}

// --size is WxH in points, three or four digits each, at least 240x320; anything else is refused.
TEST(QindraOptionsTest, SizesTakenAndRefused)
{
    const struct
    {
        const char *given;
        QSize size; // empty: refused
    } cases[] = {
        {"320x568", QSize(320, 568)},
        {" 375x667 ", QSize(375, 667)},
        {"1024x1366", QSize(1024, 1366)},
        {"240x320", QSize(240, 320)},
        {"239x320", QSize()},
        {"32x568", QSize()},
        {"32000x568", QSize()},
        {"320x", QSize()},
        {"x568", QSize()},
        {"320X568", QSize()},
        {"320x568x2", QSize()},
        {"+320x568", QSize()},
        {"320x5 8", QSize()},
        {"320 x 568", QSize()},
        {"\uff13\uff12\uff10x568", QSize()},
        {"", QSize()},
    };
    for (const auto &c : cases) {
        const std::optional<QSize> size = QindraOptions::parseSize(QString::fromUtf8(c.given));
        EXPECT_EQ(size.value_or(QSize()), c.size) << c.given;
    }
}

namespace {

struct ServerCase
{
    const char *given;
    const char *server; // nullptr: refused
    const char *reason; // a part of the message when refused
};

void PrintTo(const ServerCase &c, std::ostream *os)
{
    *os << c.given;
}

class QindraOptionsServerTest : public ::testing::TestWithParam<ServerCase>
{
};

} // namespace

// --server is the base of every request: only scheme, host and port are taken. With a fragment
// ("http://127.0.0.1:P#frag") every request went to "/", as the roots were appended after the "#";
// a query, a path or a user name would change every address the same way. Each is refused at start
// with the reason, and the command line as a whole is refused.
TEST_P(QindraOptionsServerTest, TakesSchemeHostAndPortOnly)
{
    const ServerCase &c = GetParam();
    QString reason;
    const std::optional<QString> server = QindraOptions::parseServer(QString::fromUtf8(c.given), &reason);
    const auto options = QindraOptions::parse({"qindra", "--server", QString::fromUtf8(c.given)});
    if (c.server) {
        ASSERT_TRUE(server.has_value()) << reason.toStdString();
        EXPECT_EQ(*server, QString::fromUtf8(c.server));
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->server, QString::fromUtf8(c.server));
    } else {
        EXPECT_FALSE(server.has_value()) << server->toStdString();
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.reason))) << reason.toStdString();
        EXPECT_FALSE(options.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, QindraOptionsServerTest,
    ::testing::Values(ServerCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080", nullptr},
                      ServerCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080", nullptr},
                      ServerCase{"https://App.Example.cn", "https://app.example.cn", nullptr},
                      ServerCase{"http://[::1]:9000", "http://[::1]:9000", nullptr},
                      ServerCase{"http://127.0.0.1:8080#frag", nullptr, "fragment"},
                      ServerCase{"http://127.0.0.1:8080/#", nullptr, "fragment"},
                      ServerCase{"http://127.0.0.1:8080?a=1", nullptr, "query"},
                      ServerCase{"http://127.0.0.1:8080/?", nullptr, "query"},
                      ServerCase{"http://127.0.0.1:8080/prefix", nullptr, "path"},
                      ServerCase{"http://user:pw@127.0.0.1:8080", nullptr, "user"},
                      ServerCase{"http://@127.0.0.1:8080", nullptr, "user"},
                      ServerCase{"ftp://127.0.0.1", nullptr, "scheme"},
                      ServerCase{"127.0.0.1:8080", nullptr, "valid"}, ServerCase{"http://", nullptr, "host"},
                      ServerCase{"http://127.0.0.1:99999", nullptr, "valid"},
                      ServerCase{"", nullptr, "valid"}));
