#include <memory>
#include <ostream>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/ui/DatePickerView.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

using platform::ui::DatePickerView;
using Mode = DatePickerView::Mode;

namespace {
QDateTime at(int year, int month, int day, int hour = 10, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Turns the wheel of `component` by whole notches (positive: towards earlier rows).
void turn(DatePickerView *picker, int component, int notches)
{
    const QPointF where = picker->componentRect(component).center();
    QWheelEvent event(where, picker->mapToGlobal(where), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &event);
}

// Drags the wheel of `component` by `dy` points, slowly, so it settles on the row nearest the finger.
void drag(DatePickerView *picker, int component, qreal dy)
{
    const QPointF from = picker->componentRect(component).center();
    auto send = [&](QEvent::Type type, const QPointF &point, quint64 time, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, picker->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(picker, &event);
    };
    send(QEvent::MouseButtonPress, from, 1000, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        send(QEvent::MouseMove, from + QPointF(0, dy * step / 10), 1000 + step * 100, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPointF(0, dy), 2100, Qt::NoButton);
}

QStringList selectedTexts(const DatePickerView &picker)
{
    QStringList texts;
    for (int i = 0; i < picker.numberOfComponents(); ++i)
        texts << picker.selectedText(i);
    return texts;
}

// A picker of phone width on the manual clock (2026-03-15 10:00, a Sunday), recording what it tells.
class DatePickerViewTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        picker = std::make_unique<DatePickerView>(QRectF(0, 0, 320, DatePickerView::kDefaultHeight));
        picker->setValueChangedHandler([this](const QDateTime &date) { told << date; });
    }
    void TearDown() override
    {
        picker.reset();
        AppHomeFixture::TearDown();
    }

    std::unique_ptr<DatePickerView> picker;
    QList<QDateTime> told;
};

struct ColumnCase
{
    const char *name;
    Mode mode;
    QDateTime date; // invalid: the picker's default
    QStringList expected;
};

class DatePickerColumnTest : public DatePickerViewTest, public ::testing::WithParamInterface<ColumnCase>
{
};
} // namespace

// The Chinese wheels read 年/月/日, hours on the 24-hour clock with two digits, and in date-and-time
// mode one wheel of days that names today and otherwise the month, day and weekday; a picker that
// is not given a date starts at the clock's now.
TEST_P(DatePickerColumnTest, ShowsChineseColumns)
{
    const ColumnCase &c = GetParam();
    picker->setMode(c.mode);
    if (c.date.isValid())
        picker->setDate(c.date);
    else
        EXPECT_EQ(picker->date(), platform::Clock::now()) << c.name;
    EXPECT_EQ(selectedTexts(*picker), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DatePickerColumnTest,
    ::testing::Values(ColumnCase{"date, default", Mode::Date, QDateTime(), {"2026年", "3月", "15日"}},
                      ColumnCase{"date", Mode::Date, at(2019, 12, 1), {"2019年", "12月", "1日"}},
                      ColumnCase{"time, afternoon", Mode::Time, at(2026, 3, 15, 21, 5), {"21", "05"}},
                      ColumnCase{"time, midnight", Mode::Time, at(2026, 3, 15, 0, 0), {"00", "00"}},
                      ColumnCase{
                          "date and time, today", Mode::DateAndTime, QDateTime(), {"今天", "10", "00"}},
                      ColumnCase{"date and time, tomorrow",
                                 Mode::DateAndTime,
                                 at(2026, 3, 16, 7, 30),
                                 {"3月16日 周一", "07", "30"}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// The date never leaves the minimum and maximum: set in code it is clamped; a wheel turned past a
// bound springs back and the handler hears the bound, not the date the wheel passed; rows out of
// range stay on the wheel (drawn grey) so the wheel keeps its shape.
TEST_F(DatePickerViewTest, KeepsTheDateWithinBounds)
{
    picker->setMinimumDate(at(2026, 3, 1, 0, 0));
    picker->setMaximumDate(at(2026, 4, 10, 23, 59));
    EXPECT_EQ(picker->date(), at(2026, 3, 15));
    EXPECT_EQ(picker->numberOfRows(0), 1);

    picker->setDate(at(2025, 6, 1));
    EXPECT_EQ(picker->date(), at(2026, 3, 1, 0, 0));
    picker->setDate(at(2030, 1, 1));
    EXPECT_EQ(picker->date(), at(2026, 4, 10, 23, 59));
    EXPECT_TRUE(told.isEmpty()) << "setting the date in code is not a change by the user";

    picker->setDate(at(2026, 3, 20));
    turn(picker.get(), 1, -2); // month 3 -> 5, past the maximum
    EXPECT_EQ(told, QList<QDateTime>{at(2026, 4, 10, 23, 59)});
    EXPECT_EQ(selectedTexts(*picker), (QStringList{"2026年", "4月", "10日"}));

    told.clear();
    turn(picker.get(), 2, 30); // far before the first day
    EXPECT_EQ(told, QList<QDateTime>{at(2026, 4, 1, 23, 59)});
    turn(picker.get(), 1, 1); // April 1 -> March 1, after the minimum's time of day
    EXPECT_EQ(picker->date(), at(2026, 3, 1, 23, 59));

    // A minimum set after the date moves the date up to it.
    picker->setMinimumDate(at(2026, 3, 25, 8, 0));
    EXPECT_EQ(picker->date(), at(2026, 3, 25, 8, 0));
}

// Days the month lacks: turning from the 31st into a shorter month lands on its last day, leap years
// included, instead of rolling over into the next month.
TEST_F(DatePickerViewTest, DayFollowsTheLengthOfTheMonth)
{
    picker->setDate(at(2024, 1, 31));
    turn(picker.get(), 1, -1);
    EXPECT_EQ(picker->date(), at(2024, 2, 29));
    turn(picker.get(), 0, -1);
    EXPECT_EQ(picker->date(), at(2025, 2, 28));
    EXPECT_EQ(told, (QList<QDateTime>{at(2024, 2, 29), at(2025, 2, 28)}));
}

// Dragging turns a wheel by the rows the finger travelled and it snaps to the nearest row; a tiny
// drag snaps back and tells nobody; the date-and-time day wheel moves whole days across months.
TEST_F(DatePickerViewTest, DraggingSnapsToRows)
{
    const qreal row = DatePickerView::kRowHeight;
    drag(picker.get(), 2, -2.4 * row);
    EXPECT_EQ(picker->date(), at(2026, 3, 17));
    drag(picker.get(), 2, 0.3 * row);
    EXPECT_EQ(picker->date(), at(2026, 3, 17));
    EXPECT_EQ(told, QList<QDateTime>{at(2026, 3, 17)});

    picker->setMode(Mode::DateAndTime);
    drag(picker.get(), 0, -16 * row);
    EXPECT_EQ(picker->date(), at(2026, 4, 2));
    EXPECT_EQ(picker->selectedText(0), "4月2日 周四");
    drag(picker.get(), 1, 3 * row);
    EXPECT_EQ(picker->date(), at(2026, 4, 2, 7, 0));
}
