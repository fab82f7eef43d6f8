/*
 * Checks an MD5 helper against known digests, then the share link whose sign is made with it. The
 * order of trust matters: the link test computes its expected sign with the same helper, so a
 * wrong digest would pass there and show only in the vectors.
 */
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/feed/QVGrowShareLink.h"
#include "platform/foundation/Digest.h"
#include "support/AppHomeFixture.h"

namespace {

struct Md5Case
{
    const char *text;
    // Lowercase hex, since the comparison is case-sensitive.
    const char *digest;
};

class GrowShareMd5Test : public ::testing::TestWithParam<Md5Case>
{
};

// The digest the share link's sign rests on, against the test suite of RFC 1321.
TEST_P(GrowShareMd5Test, MatchesTheRfcVectors)
{
    // QByteArray reads the text up to its first zero byte, so a case cannot hold one inside.
    EXPECT_EQ(platform::Digest::md5Hex(QByteArray(GetParam().text)), QString::fromLatin1(GetParam().digest));
}

// MD5 adds at least 9 bytes and works in 64-byte blocks: the 62-character text (71 bytes) and the
// 80-character one (89) need a second block, the shorter ones fit in one.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, GrowShareMd5Test,
    ::testing::Values(Md5Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      Md5Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      Md5Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      Md5Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      Md5Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      Md5Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                              "d174ab98d277d9f5a5611c2c9f419d9f"},
                      Md5Case{
                          "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                          "57edf4a22be3c955ac49da2e2107b67a"}));

class GrowShareLinkTest : public support::AppHomeFixture
{
};

// The link names the school and the child and signs "<text>&<school>&<child>" with the configured
// text: another child, another school or another text signs differently.
TEST_F(GrowShareLinkTest, SignsSchoolAndChild)
{
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, "http://127.0.0.1:8080");
    QVConfigrationTool::setValue(QVGrowShareLink::kSignTextSetting, "abc");
    const QUrl link(QVGrowShareLink::link(101, 4002));
    // Without the query, the address check does not depend on the parameters' order.
    EXPECT_EQ(link.toString(QUrl::RemoveQuery),
              "http://127.0.0.1:8080/brell_spring/module/grow/grow_share.jsp");
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("schoolId"), "101");
    EXPECT_EQ(query.queryItemValue("studentId"), "4002");
    // Written out as a literal, so a change of order or separator fails here.
    EXPECT_EQ(query.queryItemValue("sign"), platform::Digest::md5Hex(QByteArray("abc&101&4002")));
    // Each pair differs in one argument only, so a sign that ignored it would give equal values.
    EXPECT_NE(QVGrowShareLink::sign("abc", 101, 4001), QVGrowShareLink::sign("abc", 101, 4002));
    EXPECT_NE(QVGrowShareLink::sign("abc", 102, 4002), QVGrowShareLink::sign("abc", 101, 4002));
    EXPECT_NE(QVGrowShareLink::sign("abd", 101, 4002), QVGrowShareLink::sign("abc", 101, 4002));
}

} // namespace
