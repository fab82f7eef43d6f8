#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "PopupContainerScene.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "widgets/QVDatePickerView.h"

using platform::ui::DatePickerView;
using platform::ui::View;

namespace {

const QDateTime kBirthday(QDate(2012, 9, 1), QTime(0, 0));

// Logs what the sheet tells it into a list that outlives it.
class Recorder : public QVDatePickerViewDelegate
{
public:
    explicit Recorder(QStringList *log, bool answers = true) : m_log(log), m_answers(answers) {}
    bool responds(Operation) const override { return m_answers; }
    void datePickerView(QVDatePickerView *sheet, const QDateTime &date) override
    {
        m_log->append(QStringLiteral("date ") + date.date().toString(Qt::ISODate));
        lastSheet = sheet;
    }
    void datePickerViewShowMainMenuItem() override { m_log->append(QStringLiteral("menu")); }

    QVDatePickerView *lastSheet = nullptr;

private:
    QStringList *m_log;
    bool m_answers;
};

class QVDatePickerViewTest : public support::AppHomeFixture
{
protected:
    // What an owner does: make, set the delegate and show, at once.
    QVDatePickerView *open(QVDatePickerViewDelegate *delegate, const QDateTime &date = kBirthday)
    {
        QVDatePickerView *sheet = QVDatePickerView::initDatePickWithDate(date, DatePickerView::Mode::Date);
        sheet->setDelegate(delegate);
        sheet->show();
        return sheet;
    }
    // A window point at the centre of a panel's child where it rests with the panel up (the model
    // frames; while the panel slides its picture is elsewhere).
    static QPointF restingCenter(const QVDatePickerView *sheet, const View *child)
    {
        return sheet->datePickerBasicView()->frame().topLeft() + child->frame().center();
    }

    QStringList log;
};

class QVDatePickerViewSizeTest : public QVDatePickerViewTest, public ::testing::WithParamInterface<QSizeF>
{
};

} // namespace

// The sheet covers the screen in grey (white 0.5 at 0.44); the white panel, 20 points taller than the
// 216-point wheel, rests with its top 216 points above the bottom edge; the wheel starts at y 29 under the
// buttons' band and ends 29 points below the screen; "取消" and "确定" sit in the top corners over a grey
// line at y 40. A panel sized or placed by other numbers, or a wheel in another locale, shows here.
TEST_P(QVDatePickerViewSizeTest, PanelRestsOnTheBottomEdge)
{
    test::PopupContainerScene scene(GetParam());
    const qreal w = scene.width();
    const qreal h = scene.height();
    QVDatePickerView *sheet = QVDatePickerView::initDatePickWithDate(kBirthday, DatePickerView::Mode::Date);
    EXPECT_FALSE(sheet->isVisible()) << "the sheet shows only on show()";
    sheet->show();

    EXPECT_TRUE(scene.window->overlays().contains(sheet));
    EXPECT_EQ(sheet->frame(), QRectF(0, 0, w, h));
    EXPECT_EQ(sheet->backgroundColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.44f));
    View *panel = sheet->datePickerBasicView();
    EXPECT_EQ(panel->frame(), QRectF(0, h - 216, w, 236));
    EXPECT_EQ(panel->backgroundColor(), QColor(Qt::white));

    DatePickerView *wheel = sheet->datePicker();
    EXPECT_EQ(wheel->parentWidget(), panel);
    EXPECT_EQ(wheel->frame(), QRectF(0, 29, w, DatePickerView::kDefaultHeight));
    EXPECT_EQ(wheel->mapTo(scene.window.get(), QPoint(0, 0)).y() + 216, int(h) + 29);
    EXPECT_EQ(wheel->locale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(wheel->mode(), DatePickerView::Mode::Date);
    EXPECT_EQ(wheel->backgroundColor(), QColor(Qt::white));

    const QColor blue = QColor::fromRgbF(0.121f, 0.555f, 0.82f, 1.0f);
    EXPECT_EQ(sheet->cancelButton()->frame(), QRectF(0, 0, 60, 40));
    EXPECT_EQ(sheet->cancelButton()->title(platform::ui::Control::StateNormal), QStringLiteral("取消"));
    EXPECT_EQ(sheet->sureButton()->frame(), QRectF(w - 60, 0, 60, 40));
    EXPECT_EQ(sheet->sureButton()->title(platform::ui::Control::StateNormal), QStringLiteral("确定"));
    for (platform::ui::Button *button : {sheet->cancelButton(), sheet->sureButton()}) {
        EXPECT_EQ(button->titleColor(platform::ui::Control::StateNormal), blue);
        EXPECT_EQ(button->titleLabel()->font().pointSizeF(),
                  platform::ui::Label::systemFont(15).pointSizeF());
    }
    const QList<QWidget *> parts = panel->subviews();
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts.at(0), wheel) << "the buttons and the line lie over the wheel";
    EXPECT_GT(parts.indexOf(sheet->cancelButton()), 1);
    EXPECT_GT(parts.indexOf(sheet->sureButton()), 1);
    auto *line = qobject_cast<View *>(parts.at(4));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->frame(), QRectF(0, 40, w, 1));
}

INSTANTIATE_TEST_SUITE_P(Screens, QVDatePickerViewSizeTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));

// The wheel starts at the given date; with none it keeps its own default, today on the app's clock.
TEST_F(QVDatePickerViewTest, WheelStartsAtTheGivenDateOrToday)
{
    test::PopupContainerScene scene;
    const struct
    {
        QDateTime start;
        QDate shown;
    } cases[] = {{kBirthday, QDate(2012, 9, 1)}, {QDateTime(), platform::Clock::now().date()}};
    for (const auto &c : cases) {
        QVDatePickerView *sheet = open(nullptr, c.start);
        EXPECT_EQ(sheet->defaulDate(), c.start);
        EXPECT_EQ(sheet->datePicker()->date().date(), c.shown) << c.start.toString().toStdString();
        sheet->cancelChooseDate();
    }
    EXPECT_EQ(platform::Clock::now().date(), QDate(2026, 3, 15));
}

namespace {
enum class Act { Sure, Cancel, TapLayer, SwipeUp, SwipeDown, SwipeLeft, SwipeRight };
struct OutcomeCase
{
    const char *name;
    Act act;
    QStringList told;
};
class QVDatePickerViewOutcomeTest : public QVDatePickerViewTest,
                                    public ::testing::WithParamInterface<OutcomeCase>
{
};
} // namespace

// "确定" tells the wheel's date once and nothing else; "取消", a tap and a swipe in each direction on the
// grey layer tell only that the sheet closed without a choice. Every way ends with the sheet gone, and
// no touch on the layer reaches the screen below (its button lies under the tap).
TEST_P(QVDatePickerViewOutcomeTest, EachWayOutTellsTheDelegateOnce)
{
    const OutcomeCase &c = GetParam();
    test::PopupContainerScene scene;
    scene.screenButton(QRectF(0, 100, scene.width(), 60));
    Recorder recorder(&log);
    QPointer<QVDatePickerView> sheet = open(&recorder);
    const qreal mid = qRound(scene.width() / 2); // whole points: see PopupContainerScene::tap

    switch (c.act) {
    case Act::Sure:
        scene.tap(scene.centerOf(sheet->sureButton()));
        break;
    case Act::Cancel:
        scene.tap(scene.centerOf(sheet->cancelButton()));
        break;
    case Act::TapLayer:
        scene.tap(QPointF(mid, 130));
        break;
    case Act::SwipeUp:
        scene.drag(QPointF(mid, 300), QPointF(mid, 150));
        break;
    case Act::SwipeDown:
        scene.drag(QPointF(mid, 150), QPointF(mid, 300));
        break;
    case Act::SwipeLeft:
        scene.drag(QPointF(mid + 100, 130), QPointF(mid - 100, 130));
        break;
    case Act::SwipeRight:
        scene.drag(QPointF(mid - 100, 130), QPointF(mid + 100, 130));
        break;
    }
    EXPECT_EQ(log, c.told);
    if (c.act == Act::Sure) {
        EXPECT_EQ(recorder.lastSheet, sheet.data());
    }
    EXPECT_EQ(scene.screenPresses, 0);
    EXPECT_EQ(scene.count<QVDatePickerView>(), 0);
    support::pumpEvents();
    EXPECT_FALSE(sheet);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, QVDatePickerViewOutcomeTest,
                         ::testing::Values(OutcomeCase{"sure", Act::Sure, {"date 2012-09-01"}},
                                           OutcomeCase{"cancel", Act::Cancel, {"menu"}},
                                           OutcomeCase{"tapLayer", Act::TapLayer, {"menu"}},
                                           OutcomeCase{"swipeUp", Act::SwipeUp, {"menu"}},
                                           OutcomeCase{"swipeDown", Act::SwipeDown, {"menu"}},
                                           OutcomeCase{"swipeLeft", Act::SwipeLeft, {"menu"}},
                                           OutcomeCase{"swipeRight", Act::SwipeRight, {"menu"}}),
                         [](const ::testing::TestParamInfo<OutcomeCase> &info) {
                             return std::string(info.param.name);
                         });

// Working the panel is not leaving the sheet: a tap beside the buttons and a drag on the wheel (which
// would also pass for a swipe) leave it up and tell nothing, and "确定" then tells the date turned to.
TEST_F(QVDatePickerViewTest, WorkingThePanelKeepsTheSheetUp)
{
    test::PopupContainerScene scene;
    Recorder recorder(&log);
    QPointer<QVDatePickerView> sheet = open(&recorder);
    View *panel = sheet->datePickerBasicView();

    scene.tap(panel->frame().topLeft() + QPointF(qRound(scene.width() / 2), 15));
    DatePickerView *wheel = sheet->datePicker();
    const QPointF dayWheel =
        QPointF(wheel->mapTo(scene.window.get(), QPoint(0, 0)) +
                wheel->componentRect(wheel->numberOfComponents() - 1).center().toPoint());
    // Two rows up: the 1st becomes the 3rd.
    scene.drag(dayWheel, dayWheel - QPointF(0, 2 * DatePickerView::kRowHeight));
    support::pumpEvents();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(scene.window->overlays().contains(sheet.data()));
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    EXPECT_EQ(wheel->date().date(), QDate(2012, 9, 3));

    scene.tap(scene.centerOf(sheet->sureButton()));
    EXPECT_EQ(log, QStringList{"date 2012-09-03"});
}

namespace {
struct SilentCase
{
    const char *name;
    bool destroyed; // else: present but declining both operations
    bool sure;
};
class QVDatePickerViewSilentTest : public QVDatePickerViewTest,
                                   public ::testing::WithParamInterface<SilentCase>
{
};
} // namespace

// A delegate that answers neither operation, or one that went away while the sheet was up, is told
// nothing either way, and the sheet still closes. Calling a declining delegate, or a destroyed one
// (whose log entry would then appear, or the test crash), shows here.
TEST_P(QVDatePickerViewSilentTest, DelegateThatCannotListenIsNotTold)
{
    const SilentCase &c = GetParam();
    test::PopupContainerScene scene;
    auto recorder = std::make_unique<Recorder>(&log, c.destroyed);
    QPointer<QVDatePickerView> sheet = open(recorder.get());
    if (c.destroyed) {
        recorder.reset();
        EXPECT_EQ(sheet->delegate(), nullptr);
    }
    scene.tap(scene.centerOf(c.sure ? sheet->sureButton() : sheet->cancelButton()));
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    support::pumpEvents();
    EXPECT_FALSE(sheet);
}

INSTANTIATE_TEST_SUITE_P(
    Delegates, QVDatePickerViewSilentTest,
    ::testing::Values(SilentCase{"decliningSure", false, true}, SilentCase{"decliningCancel", false, false},
                      SilentCase{"destroyedSure", true, true}, SilentCase{"destroyedCancel", true, false}),
    [](const ::testing::TestParamInfo<SilentCase> &info) { return std::string(info.param.name); });

// With the slides running: touches during the 0.3 s slide-up do nothing (not "确定", not the layer, not the
// screen below, which could otherwise open a second sheet); once up, "确定" pressed twice and a tap on the
// layer during the 0.1 s slide-away tell the date exactly once and nothing else.
TEST_F(QVDatePickerViewTest, TouchesWhileSlidingDoNothing)
{
    test::PopupContainerScene scene;
    scene.screenButton(QRectF(0, 100, scene.width(), 60));
    Recorder recorder(&log);
    platform::ui::Animation::setEnabled(true);
    QPointer<QVDatePickerView> sheet = open(&recorder);
    const QPointF sure = restingCenter(sheet, sheet->sureButton());

    EXPECT_FALSE(sheet->takesTouches());
    scene.tap(sure);
    scene.tap(QPointF(qRound(scene.width() / 2), 130));
    scene.drag(QPointF(100, 300), QPointF(100, 150));
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();
    EXPECT_EQ(scene.screenPresses, 0);
    ASSERT_TRUE(sheet);

    QINDRA_PUMP_UNTIL(sheet->takesTouches());
    scene.tap(sure);
    EXPECT_FALSE(sheet->takesTouches());
    scene.tap(sure);
    scene.tap(QPointF(qRound(scene.width() / 2), 130));
    EXPECT_EQ(log, QStringList{"date 2012-09-01"});
    EXPECT_EQ(scene.screenPresses, 0);
    QINDRA_PUMP_UNTIL(!sheet);
    platform::ui::Animation::setEnabled(false);
    EXPECT_EQ(log, QStringList{"date 2012-09-01"});
}
