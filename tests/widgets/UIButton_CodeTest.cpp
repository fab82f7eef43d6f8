#include <QPointer>

#include <gtest/gtest.h>

#include "PopupScene.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/UIButton_Code.h"

using namespace platform::ui;

// The app's pictures live in the app library's resources, which a test program loads itself.
static void loadAppImages()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

const QString kReady = QStringLiteral("获取验证码");

QString counting(const char *seconds)
{
    return QStringLiteral("%1秒 (剩余时间)").arg(QLatin1String(seconds));
}

class CountdownTest : public test::PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        button = new Button(QRectF(250, 200, 100, 32));
        button->setTitle(kReady);
        screen->view()->addSubview(button);
        ASSERT_TRUE(button->isInWindow());
    }

    bool showsReady() const
    {
        return button->currentTitle() == kReady && button->isUserInteractionEnabled() &&
               button->backgroundColor() == rgb(254, 187, 77) &&
               button->titleLabel()->font().pointSizeF() == Label::systemFont(11).pointSizeF();
    }

    Button *button = nullptr;
};

struct TickCase
{
    qint64 atMSecs;
    const char *seconds; // null: ready again
};

class CountdownTickTest : public CountdownTest, public ::testing::WithParamInterface<std::vector<TickCase>>
{
};

// The texts over the whole 180 s on the manual clock: 180 at the start, one step a second, "01" in the
// last second, then "获取验证码" in 11 pt on orange and touchable again. An off-by-one would show 00 or
// end a second early; a countdown that never ended would lock the user out of a new code.
TEST_P(CountdownTickTest, CountsDownOncePerSecond)
{
    UIButton_Code::startTime(button);
    qint64 now = 0;
    for (const TickCase &tick : GetParam()) {
        advance(tick.atMSecs - now);
        now = tick.atMSecs;
        if (tick.seconds) {
            EXPECT_EQ(button->currentTitle(), counting(tick.seconds)) << "at " << now << " ms";
            EXPECT_FALSE(button->isUserInteractionEnabled());
            EXPECT_EQ(button->backgroundColor(), Appearance::lightGrayColor());
            EXPECT_EQ(button->titleLabel()->font().pointSizeF(), Label::systemFont(9).pointSizeF());
        } else {
            EXPECT_TRUE(showsReady()) << "at " << now << " ms: " << qPrintable(button->currentTitle());
            EXPECT_FALSE(UIButton_Code::isCountingDown(button));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, CountdownTickTest,
    ::testing::Values(
        std::vector<TickCase>{
            {0, "180"}, {999, "180"}, {1000, "179"}, {81000, "99"}, {171000, "09"}, {171500, "09"}},
        std::vector<TickCase>{
            {170000, "10"}, {179000, "01"}, {179999, "01"}, {180000, nullptr}, {400000, nullptr}}));

// The countdown stops when its button leaves the window (no timer runs for, or holds, a view that is
// gone) and catches up with the time spent away when the button comes back.
TEST_F(CountdownTest, StopsOutsideTheWindowAndCatchesUpOnReturn)
{
    UIButton_Code::startTime(button);
    advance(10000);
    ASSERT_EQ(button->currentTitle(), counting("170"));

    View parking(QRectF(0, 0, 375, 667)); // never shown
    parking.addSubview(button);
    ASSERT_FALSE(button->isInWindow());
    advance(5000);
    EXPECT_EQ(button->currentTitle(), counting("170"));

    screen->view()->addSubview(button);
    EXPECT_EQ(button->currentTitle(), counting("165"));
    advance(1000);
    EXPECT_EQ(button->currentTitle(), counting("164"));

    parking.addSubview(button);
    advance(200000);
    screen->view()->addSubview(button);
    EXPECT_TRUE(showsReady()) << qPrintable(button->currentTitle());
}

// A button taken off its screen mid-countdown is deleted as usual, and the clock running on past its
// end finds nothing to call.
TEST_F(CountdownTest, RemovedButtonIsReleased)
{
    UIButton_Code::startTime(button);
    advance(3000);
    QPointer<Button> guard(button);
    button->removeFromSuperview();
    flushDeletions();
    EXPECT_TRUE(guard.isNull());
    advance(200000);
}

// Starting again while a countdown runs starts over with one countdown, not two fighting over the
// title every half step.
TEST_F(CountdownTest, RestartStartsOver)
{
    UIButton_Code::startTime(button);
    advance(10500);
    UIButton_Code::startTime(button);
    EXPECT_EQ(button->currentTitle(), counting("180"));
    advance(500);
    EXPECT_EQ(button->currentTitle(), counting("180"));
    advance(500);
    EXPECT_EQ(button->currentTitle(), counting("179"));
    advance(179000);
    EXPECT_TRUE(showsReady());
}

// Voice frames by side: three named pictures of our own, one round a second, endless; the two sides
// differ. Missing pictures would play an empty animation.
TEST_F(CountdownTest, VoiceAnimationFramesBySide)
{
    loadAppImages();
    UIButton_Code::animationDirection(button, true);
    const QList<QImage> left = button->imageView()->animationImages();
    ASSERT_EQ(left.size(), 3);
    for (const QImage &frame : left)
        EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(button->imageView()->animationDuration(), 1.0);
    EXPECT_EQ(button->imageView()->animationRepeatCount(), 0);
    EXPECT_FALSE(button->imageView()->isAnimating());

    UIButton_Code::animationDirection(button, false);
    const QList<QImage> right = button->imageView()->animationImages();
    ASSERT_EQ(right.size(), 3);
    EXPECT_NE(right.first(), left.first());
    EXPECT_NE(right.last(), left.last());
}

} // namespace
