#include <memory>

#include <gtest/gtest.h>

#include "PopupScene.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {

// Separator lines in their three greys, opaque, exactly where asked.
TEST(SeparatorLineTest, LinesInTheirGreys)
{
    const QRectF frame(15, 49.5, 345, 0.5);
    const std::unique_ptr<View> grey184(QVUserToolView::createLineWithFrame(frame));
    const std::unique_ptr<View> grey216(QVUserToolView::createLine216WithFrame(frame));
    const std::unique_ptr<View> tinted(QVUserToolView::createLineWithFrame(frame, rgb(32, 194, 219)));
    EXPECT_EQ(grey184->frame(), frame);
    EXPECT_EQ(grey184->backgroundColor(), rgb(184, 184, 184));
    EXPECT_EQ(grey216->backgroundColor(), rgb(216, 216, 216));
    EXPECT_EQ(tinted->backgroundColor(), rgb(32, 194, 219));
}

class ScreenViewsTest : public test::PopupFixture
{
protected:
    void TearDown() override
    {
        QVUserToolView::setDialer({});
        platform::UrlOpener::setHandler({});
        PopupFixture::TearDown();
    }
};

// Header and footer views take the screen's width (a narrower phone too); the footer carries the
// last-page text and its hairline on top, above the text.
TEST_F(ScreenViewsTest, HeaderAndFooterTakeTheScreenWidth)
{
    window->setScreenSize(QSizeF(320, 568));
    const std::unique_ptr<View> header(QVUserToolView::headerClearViewHeight(12));
    EXPECT_EQ(header->frame(), QRectF(0, 0, 320, 12));
    EXPECT_EQ(header->backgroundColor().alpha(), 0);

    const std::unique_ptr<View> footer(QVUserToolView::lastPageTipViewColor(rgb(240, 240, 240)));
    EXPECT_EQ(footer->frame(), QRectF(0, 0, 320, 50));
    EXPECT_EQ(footer->backgroundColor(), rgb(240, 240, 240));
    const QList<QWidget *> parts = footer->subviews();
    ASSERT_EQ(parts.size(), 2);
    auto *label = qobject_cast<Label *>(parts[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("已经是最后一页"));
    EXPECT_EQ(label->frame(), QRectF(0, 0, 320, 50));
    EXPECT_EQ(label->textColor(), Appearance::lightGrayColor());
    EXPECT_EQ(label->font().pointSizeF(), Label::systemFont(12).pointSizeF());
    auto *hairline = qobject_cast<View *>(parts[1]);
    ASSERT_NE(hairline, nullptr);
    EXPECT_EQ(hairline->frame(), QRectF(0, 0, 320, 0.5));
    EXPECT_EQ(hairline->backgroundColor(), rgb(216, 216, 216));
}

// Dialing takes every space out of the number before it makes the "tel:" address; with spaces kept
// the address would be cut at the first one.
TEST_F(ScreenViewsTest, DialsTheNumberWithoutSpaces)
{
    QList<QUrl> dialed;
    QVUserToolView::setDialer([&dialed](const QUrl &url) { dialed << url; });
    QVUserToolView::callPhone(QStringLiteral(" 0532 8888 6666 "));
    QVUserToolView::callPhone(QStringLiteral("13800138000"));
    ASSERT_EQ(dialed.size(), 2);
    EXPECT_EQ(dialed[0].toString(), QStringLiteral("tel:053288886666"));
    EXPECT_EQ(dialed[1].toString(), QStringLiteral("tel:13800138000"));
}

// The desktop's dialer asks before it calls: the number and the two answers, nothing dialed yet.
TEST_F(ScreenViewsTest, DefaultDialerAsksFirst)
{
    QVUserToolView::callPhone(QStringLiteral("0532 8888 6666"));
    AlertView *ask = shownAlert();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->message(), QStringLiteral("053288886666"));
    EXPECT_EQ(ask->buttonTitleAtIndex(0), QStringLiteral("取消"));
    EXPECT_EQ(ask->buttonTitleAtIndex(1), QStringLiteral("呼叫"));
    ask->clickButtonAtIndex(0);
}

// "呼叫" hands the address to the desktop; where nothing takes it (a desktop without a dialer) the
// user is told so in an alert instead of the tap ending in silence. Would catch the opener's answer
// left unread.
TEST_F(ScreenViewsTest, CallWithoutADialerSaysSo)
{
    for (const bool desktopDials : {true, false}) {
        SCOPED_TRACE(desktopDials ? "a dialer takes the address" : "no dialer");
        QList<QUrl> handed;
        platform::UrlOpener::setHandler([&handed, desktopDials](const QUrl &url) {
            handed << url;
            return desktopDials;
        });
        QVUserToolView::callPhone(QStringLiteral("0532 8888 6666"));
        AlertView *ask = shownAlert();
        ASSERT_NE(ask, nullptr);
        ask->clickButtonAtIndex(1);
        flushDeletions();
        EXPECT_EQ(handed, QList<QUrl>{QUrl(QStringLiteral("tel:053288886666"))});
        AlertView *told = shownAlert();
        if (desktopDials) {
            EXPECT_EQ(told, nullptr);
            continue;
        }
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->message(), QStringLiteral("设备不支持拨打电话"));
        EXPECT_EQ(told->buttonTitleAtIndex(0), QStringLiteral("确定"));
        told->clickButtonAtIndex(0);
        flushDeletions();
    }
}

} // namespace
