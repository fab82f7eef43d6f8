#include <QPointer>

#include <gtest/gtest.h>

#include "PopupContainerScene.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "widgets/QVTopSelectView.h"

using platform::ui::Button;
using platform::ui::View;

namespace {

// A picker as the registration screens make one: it fills the panel's left column with a row button
// and logs its own show and dismiss, calling the base versions first.
class PickerView : public QVTopSelectView
{
public:
    PickerView(const QRectF &frame, QStringList *log) : QVTopSelectView(frame), m_log(log)
    {
        row = new Button(QRectF(0, 0, 150, 44));
        row->setTitle(QStringLiteral("青岛市实验小学"));
        row->addTarget(
            this, [this] { m_log->append(QStringLiteral("row")); }, Button::TouchUpInside);
        contentView()->addSubview(row);
    }
    void showFromTop() override
    {
        QVTopSelectView::showFromTop();
        m_log->append(QStringLiteral("show"));
    }
    void dismissView() override
    {
        QVTopSelectView::dismissView();
        m_log->append(QStringLiteral("dismiss"));
    }

    Button *row = nullptr;

private:
    QStringList *m_log;
};

class QVTopSelectViewTest : public support::AppHomeFixture
{
protected:
    PickerView *showPicker(test::PopupContainerScene &scene)
    {
        auto *picker = new PickerView(QRectF(0, 0, scene.width(), scene.height()), &log);
        scene.root->view()->addSubview(picker);
        picker->showFromTop();
        return picker;
    }
    QStringList log;
};

class QVTopSelectViewSizeTest : public QVTopSelectViewTest, public ::testing::WithParamInterface<QSizeF>
{
};

} // namespace

// Folded, the panel is a 0.5-point white strip under the 64-point bar over an invisible backdrop; unfolded
// it is (H − 64) / 2 high and the backdrop (black 0.4 over everything below the bar) shows fully.
TEST_P(QVTopSelectViewSizeTest, UnfoldsToHalfTheScreenBelowTheBar)
{
    test::PopupContainerScene scene(GetParam());
    const qreal w = scene.width();
    const qreal h = scene.height();
    QVTopSelectView view(QRectF(0, 0, w, h));
    View *panel = view.contentView();
    View *backdrop = view.backgroundViewUsedToShowGray();
    EXPECT_EQ(panel->frame(), QRectF(0, 64, w, 0.5));
    EXPECT_TRUE(panel->clipsToBounds());
    EXPECT_EQ(panel->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(backdrop->frame(), QRectF(0, 64, w, h - 64));
    EXPECT_EQ(backdrop->backgroundColor(), platform::ui::rgb(0, 0, 0, 0.4));
    EXPECT_EQ(backdrop->alpha(), 0);
    EXPECT_EQ(view.subviews(), (QList<QWidget *>{backdrop, panel})) << "the panel lies over the backdrop";

    view.showFromTop();
    EXPECT_EQ(panel->frame(), QRectF(0, 64, w, (h - 64) / 2));
    EXPECT_EQ(backdrop->alpha(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, QVTopSelectViewSizeTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));

namespace {
struct BandCase
{
    const char *name;
    qreal y; // < 0: measured from the band's lower edge (64 + (H − 64) / 2)
    bool folds;
};
class QVTopSelectViewBandTest : public QVTopSelectViewTest, public ::testing::WithParamInterface<BandCase>
{
};
} // namespace

// The tap folds the panel on the bar's area and on the backdrop, both band edges included, and leaves
// taps strictly inside the unfolded band to the panel. A filter with < and <= mixed up shows at the edges.
TEST_P(QVTopSelectViewBandTest, TapFoldsOnlyOutsideThePanelBand)
{
    const BandCase &tap = GetParam();
    // A screen whose band ends at a whole point (64 + 252), so the edges can be tapped exactly.
    test::PopupContainerScene scene(QSizeF(320, 568));
    QPointer<PickerView> picker = showPicker(scene);
    const qreal bandEnd = 64 + picker->unfoldedHeight();
    const qreal y = tap.y < 0 ? bandEnd + tap.y + 1 : tap.y;

    // Right of the row button, so the touch lands on the panel's background, the backdrop or the bar.
    scene.tap(QPointF(250, y));
    support::pumpEvents();
    EXPECT_EQ(!picker, tap.folds) << "y = " << y;
    EXPECT_EQ(log.contains(QStringLiteral("dismiss")), tap.folds);
}

INSTANTIATE_TEST_SUITE_P(Taps, QVTopSelectViewBandTest,
                         ::testing::Values(BandCase{"onTheBar", 30, true}, BandCase{"barEdge", 64, true},
                                           BandCase{"justInsideTop", 65, false},
                                           BandCase{"justInsideBottom", -2, false},
                                           BandCase{"bandEnd", -1, true}, BandCase{"backdrop", 500, true}),
                         [](const ::testing::TestParamInfo<BandCase> &info) {
                             return std::string(info.param.name);
                         });

// A tap on the bar folds the panel instead of pressing the bar's button under it, while a row button in
// the panel keeps its own tap and the panel stays.
TEST_F(QVTopSelectViewTest, BarButtonsAreCoveredAndPanelRowsKeepTheirTaps)
{
    test::PopupContainerScene scene;
    Button *back = scene.screenButton(QRectF(0, 20, 60, 44));
    QPointer<PickerView> picker = showPicker(scene);

    scene.tap(scene.centerOf(picker->row));
    support::pumpEvents();
    EXPECT_TRUE(picker);
    EXPECT_EQ(log, (QStringList{"show", "row"}));

    scene.tap(scene.centerOf(back));
    support::pumpEvents();
    EXPECT_FALSE(picker);
    EXPECT_EQ(scene.screenPresses, 0);
    EXPECT_EQ(log, (QStringList{"show", "row", "dismiss"}));
}

// Folding with the slide running: the panel shrinks back and the backdrop fades while the view is still
// there, and the view is gone when the slide ends (a fold that never removed it would leave the screen
// covered by an invisible layer).
TEST_F(QVTopSelectViewTest, FoldEndsWithTheViewsRemoval)
{
    test::PopupContainerScene scene;
    QPointer<PickerView> picker = showPicker(scene);
    platform::ui::Animation::setEnabled(true);
    scene.tap(QPointF(100, 640));
    EXPECT_TRUE(picker->isDismissing());
    EXPECT_EQ(picker->contentView()->frame(), QRectF(0, 64, scene.width(), 0.5));
    EXPECT_EQ(picker->backgroundViewUsedToShowGray()->alpha(), 0);
    EXPECT_TRUE(picker->parentWidget());
    QINDRA_PUMP_UNTIL(!picker);
    platform::ui::Animation::setEnabled(false);
    EXPECT_EQ(log.count(QStringLiteral("dismiss")), 1);
}
