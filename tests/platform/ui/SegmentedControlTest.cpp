#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/SegmentedControl.h"

using namespace platform::ui;

namespace {

class SegmentedControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<View>(QRectF(0, 0, 320, 100));
        control = new SegmentedControl({QStringLiteral("课程表"), QStringLiteral("已选课程")},
                                       QRectF(10, 10, 200, 30));
        window->addSubview(control);
        control->addTarget(
            nullptr, [this](SegmentedControl *sender) { reported << sender->selectedSegmentIndex(); },
            Control::ValueChanged);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<View> window;
    SegmentedControl *control = nullptr; // owned by the window
    QList<int> reported;
};

// A screen switches what it shows on ValueChanged: a tap on the other segment must report it once, a
// tap on the segment already shown and a selection made by code (the screen's own start) must report
// nothing, or the screen would load its data twice.
TEST_F(SegmentedControlTest, OnlyATapOnAnotherSegmentReports)
{
    control->setSelectedSegmentIndex(0);
    EXPECT_TRUE(reported.isEmpty());
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(160, 20));
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(reported, (QList<int>{1, 0}));
    control->setSelectedSegmentIndex(5);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    control->setEnabled(false);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(150, 15));
    EXPECT_EQ(reported.size(), 2);
}

// The selected segment is filled with the tint (the theme's unless set) and the other stays white, so
// the user sees which part is shown.
TEST_F(SegmentedControlTest, SelectedSegmentIsFilledWithTheTint)
{
    control->setSelectedSegmentIndex(1);
    const QImage shown = control->grab().toImage();
    const auto pixel = [&](int x, int y) { return shown.pixelColor(x * shown.width() / 200, y); };
    EXPECT_EQ(control->tintColor(), QColor(32, 194, 219));
    EXPECT_EQ(pixel(190, 4), control->tintColor());
    EXPECT_EQ(pixel(10, 4), QColor(Qt::white));
    control->setTintColor(QColor(200, 40, 40));
    const QImage red = control->grab().toImage();
    EXPECT_EQ(red.pixelColor(190 * red.width() / 200, 4), QColor(200, 40, 40));
}

} // namespace
