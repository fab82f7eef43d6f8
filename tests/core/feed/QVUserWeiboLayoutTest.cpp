#include <gtest/gtest.h>

#include "core/feed/QVUserWeiboLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct PersonHeadCase
{
    const char *scenario;
    qreal width;
    qreal offset;
    QRectF head;
    qreal fade;
    bool darkStatus;
};

class PersonHeadLayoutTest : public ::testing::TestWithParam<PersonHeadCase>
{
};

// The head block and the bar follow the list's offset: pulled down, the block fills the gap from the
// top; scrolled up, it scrolls away until only its lowest 90 points stay under the bar. The bar fades in
// over the 64 points that end where the block has gone (116 to 180 on a 320-point screen) and never
// beyond clear or white, however far the list is pulled or scrolled; the status bar turns dark past
// the block less 20.
TEST_P(PersonHeadLayoutTest, FollowsTheOffset)
{
    const PersonHeadCase &c = GetParam();
    const QVUserWeiboLayout layout(c.width);
    EXPECT_EQ(layout.headFrame(c.offset), c.head);
    EXPECT_DOUBLE_EQ(layout.barFade(c.offset), c.fade);
    EXPECT_EQ(layout.darkStatusBar(c.offset), c.darkStatus);
    EXPECT_EQ(layout.backImageName(c.offset), c.darkStatus ? "app_back_h" : "app_back");
    const QColor title = layout.titleColor(c.offset);
    const QColor bar = layout.barColor(c.offset);
    for (int component : {title.red(), title.green(), title.blue(), bar.alpha()}) {
        EXPECT_GE(component, 0);
        EXPECT_LE(component, 255);
    }
    EXPECT_NEAR(title.red(), 255 * (1 - c.fade), 1);
    EXPECT_EQ(title.alpha(), 255);
    EXPECT_NEAR(bar.alpha(), 255 * c.fade, 1);
    EXPECT_EQ(bar.red(), 255);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, PersonHeadLayoutTest,
    ::testing::Values(PersonHeadCase{"pulled 40 on 375", 375, -40, QRectF(0, -40, 375, 210.9375 + 40), 0,
                                     false},
                      PersonHeadCase{"pulled far on 320", 320, -600, QRectF(0, -600, 320, 780), 0, false},
                      PersonHeadCase{"at rest", 320, 0, QRectF(0, 0, 320, 180), 0, false},
                      PersonHeadCase{"just before pinning", 320, 89, QRectF(0, 0, 320, 180), 0, false},
                      PersonHeadCase{"pinned", 320, 90, QRectF(0, 0, 320, 180), 0, false},
                      PersonHeadCase{"fade starts", 320, 116, QRectF(0, 26, 320, 180), 0, false},
                      PersonHeadCase{"half faded", 320, 148, QRectF(0, 58, 320, 180), 0.5, false},
                      PersonHeadCase{"at the dark line", 320, 160, QRectF(0, 70, 320, 180), 0.6875, false},
                      PersonHeadCase{"past the dark line", 320, 161, QRectF(0, 71, 320, 180), 0.703125, true},
                      PersonHeadCase{"white", 320, 180, QRectF(0, 90, 320, 180), 1, true},
                      PersonHeadCase{"far down the list", 320, 2000, QRectF(0, 1910, 320, 180), 1, true}));

struct OwnPageCase
{
    const char *scenario;
    QVariant weiboUserId;
    int weiboType;
    qint64 viewerId;
    int viewerType;
    bool own;
};

class PersonOwnPageTest : public ::testing::TestWithParam<OwnPageCase>
{
};

// A page is one's own only for the same id in the same role: teachers and parents are numbered apart,
// so a parent whose id equals a teacher's does not own that teacher's page.
TEST_P(PersonOwnPageTest, SameIdAndRole)
{
    const OwnPageCase &c = GetParam();
    EXPECT_EQ(QVUserWeiboLayout::isOwnPage(c.weiboUserId, c.weiboType, c.viewerId, c.viewerType), c.own);
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, PersonOwnPageTest,
    ::testing::Values(OwnPageCase{"teacher on own page", 2001, 3, 2001, 0, true},
                      OwnPageCase{"parent on own page, id as text", QStringLiteral("3001"), 2, 3001, 1, true},
                      OwnPageCase{"parent on a teacher's page with the same id", 3001, 3, 3001, 1, false},
                      OwnPageCase{"teacher on a parent's page with the same id", 2001, 2, 2001, 0, false},
                      OwnPageCase{"another teacher", 2002, 3, 2001, 0, false},
                      OwnPageCase{"signed out", 0, 3, 0, -200, false},
                      OwnPageCase{"id not numeric", QStringLiteral("abc"), 3, 0, 0, false}));

// The call goes to the person's IM user name, the id as decimal text, as a voice call.
TEST(PersonCallTest, VoiceCallToTheIdAsText)
{
    EXPECT_EQ(QVUserWeiboLayout::callObject(2002.0), (QVariantMap{{"chatter", "2002"}, {"type", 0}}));
    EXPECT_EQ(QVUserWeiboLayout::callObject(QStringLiteral("3001")),
              (QVariantMap{{"chatter", "3001"}, {"type", 0}}));
    EXPECT_EQ(QVUserWeiboLayout::largePictureUrl("http://h/file/101/teacher/2002.jpg?time=1"),
              "http://h/file/101/teacher/2002@l.jpg?time=1");
}

} // namespace
