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
