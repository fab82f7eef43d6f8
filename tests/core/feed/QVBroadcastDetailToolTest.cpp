#include <gtest/gtest.h>

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/feed/QVBroadcastDetailTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using BroadcastTool = QVBroadcastDetailTool;
using Right = QVBroadcastDetailTool::RightButton;

constexpr int kBroadcastToolTeacher = QVUserTool::kUserTypeTeacher;
constexpr int kBroadcastToolParent = QVUserTool::kUserTypeParent;

struct RightButtonCase
{
    const char *scenario;
    int userType;
    QVariant sign;
    QVariant isSigned;
    Right button;
    QString title;
    bool signsAutomatically;
};

class BroadcastRightButtonTest : public ::testing::TestWithParam<RightButtonCase>
{
};

// The bar's right button by user type and record, and whether reaching the end signs by itself. Any
// teacher manages the broadcast, whoever sent it, and never signs; a parent signs only a broadcast
// asking for receipts that the parent has not signed yet. The flags arrive as numbers, booleans or
// text. Would catch a teacher sending a receipt at the bottom, "请签收" on a signed broadcast, or a
// sign button on a broadcast that asks for none.
TEST_P(BroadcastRightButtonTest, FollowsUserAndReceipt)
{
    const RightButtonCase &c = GetParam();
    const QVariantMap record{{"id", 7110}, {"sign", c.sign}, {"signed", c.isSigned}};
    EXPECT_EQ(BroadcastTool::rightButton(c.userType, record), c.button);
    EXPECT_EQ(BroadcastTool::rightButtonTitle(c.button), c.title);
    EXPECT_EQ(BroadcastTool::signsAutomatically(c.userType, record), c.signsAutomatically);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BroadcastRightButtonTest,
    ::testing::Values(
        RightButtonCase{"teacher, receipts asked", kBroadcastToolTeacher, 1, 0, Right::More, "更多", false},
        RightButtonCase{"teacher, receipts asked and signed", kBroadcastToolTeacher, true, true, Right::More,
                        "更多", false},
        RightButtonCase{"teacher, no receipts", kBroadcastToolTeacher, 0, 0, Right::Delete, "删除", false},
        RightButtonCase{"parent, unsigned", kBroadcastToolParent, 1, 0, Right::Sign, "请签收", true},
        RightButtonCase{"parent, unsigned as text", kBroadcastToolParent, "1", "0", Right::Sign, "请签收",
                        true},
        RightButtonCase{"parent, signed", kBroadcastToolParent, 1, 1, Right::Signed, "已签收", false},
        RightButtonCase{"parent, no receipts", kBroadcastToolParent, 0, 0, Right::None, "", false},
        RightButtonCase{"parent, fields missing", kBroadcastToolParent, QVariant(), QVariant(), Right::None,
                        "", false}));

// A receipt written into the record turns the parent's button to "已签收" and stops the automatic
// receipt, and leaves the rest of the record as it was.
TEST(BroadcastDetailTool, SignedRecordStopsTheReceipt)
{
    const QVariantMap record{{"id", 7110}, {"title", "本周食谱调整"}, {"sign", 1}, {"signed", 0}};
    const QVariantMap signedOne = BroadcastTool::signedRecord(record);
    EXPECT_EQ(BroadcastTool::rightButton(kBroadcastToolParent, signedOne), Right::Signed);
    EXPECT_FALSE(BroadcastTool::signsAutomatically(kBroadcastToolParent, signedOne));
    EXPECT_EQ(signedOne.value("title"), record.value("title"));
}

// Ids from answers travel as one path segment each, whether numbers or text; a comment without an id
// gives no path. The list's cache name is its own, apart from the class tab's list of the same class.
TEST(BroadcastDetailTool, PathsAndCacheNames)
{
    EXPECT_EQ(BroadcastTool::detailPath(7110), QStringLiteral("rest/broadcast/7110"));
    EXPECT_EQ(BroadcastTool::detailPath(QStringLiteral("7/1?x")),
              QStringLiteral("rest/broadcast/") + HSHttpClient::pathSegment(QStringLiteral("7/1?x")));
    EXPECT_FALSE(BroadcastTool::detailPath(QStringLiteral("7/1?x")).endsWith(QStringLiteral("7/1?x")));
    EXPECT_EQ(BroadcastTool::commentDeletePath({{"id", 9301}}), QStringLiteral("rest/broadcastComment/9301"));
    EXPECT_EQ(BroadcastTool::commentDeletePath({{"id", "../9"}}),
              QStringLiteral("rest/broadcastComment/") + HSHttpClient::pathSegment(QStringLiteral("../9")));
    EXPECT_EQ(BroadcastTool::commentDeletePath({{"description", "x"}}), std::nullopt);

    EXPECT_EQ(BroadcastTool::detailCacheName(7110), QStringLiteral("get_school_broadcast_detail_7110"));
    EXPECT_EQ(BroadcastTool::detailCacheName(QStringLiteral("7110")), BroadcastTool::detailCacheName(7110));
    EXPECT_NE(BroadcastTool::listCacheName(1011),
              QString::fromLatin1(QVCacheNames::kClassBroadcastCacheName).arg(1011));
}

struct BottomCase
{
    const char *scenario;
    qreal offsetY;
    qreal contentHeight;
    qreal areaHeight;
    bool atBottom;
};

class BroadcastBottomTest : public ::testing::TestWithParam<BottomCase>
{
};

// The end is reached with the last point in view, or at once when everything fits.
TEST_P(BroadcastBottomTest, EndReached)
{
    const BottomCase &c = GetParam();
    EXPECT_EQ(BroadcastTool::isAtBottom(c.offsetY, c.contentHeight, c.areaHeight), c.atBottom);
}

INSTANTIATE_TEST_SUITE_P(Table, BroadcastBottomTest,
                         ::testing::Values(BottomCase{"fits", 0, 400, 559, true},
                                           BottomCase{"top of a long one", 0, 1200, 559, false},
                                           BottomCase{"one point short", 640, 1200, 559, false},
                                           BottomCase{"last point in view", 641, 1200, 559, true}));

// The header ends 10 below the text without pictures, and 10 below the last 320-point picture with
// them (the pictures step 330).
TEST(BroadcastDetailTool, HeaderHeight)
{
    EXPECT_EQ(BroadcastTool::headerHeight(100, 0), 110);
    EXPECT_EQ(BroadcastTool::headerHeight(100, 1), 100 + 10 + 320 + 10);
    EXPECT_EQ(BroadcastTool::headerHeight(100, 3), 100 + 10 + 330 * 2 + 320 + 10);
}

} // namespace
