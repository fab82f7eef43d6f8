/*
 * Paints and drives a row of turning wheels that together pick a date or time. m_date holds the
 * chosen moment and each wheel holds a fractional row position; rowFor turns the date into rows,
 * and dateWith turns rows back into a date. rebuildWheels makes the wheels for the mode and
 * locale, then showDate moves them to m_date. Taps, drags and wheel turns end in moveWheel, which
 * brings a wheel to a row and then calls settle. There the rows are read, the date is clamped, the
 * wheels are sent to it and the handler is told of a change.
 */
#include "platform/ui/DatePickerView.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "platform/foundation/Clock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
// These two days stand in for a missing minimum or maximum, so the year and day wheels have a
// finite number of rows.
const QDate kEarliestDay(1900, 1, 1);
const QDate kLatestDay(2100, 12, 31);
constexpr qreal kSideMargin = 12;
constexpr qreal kTimeGap = 18;
// A press that strays no further than this up or down still counts as a tap.
constexpr qreal kDragSlop = 4;
constexpr int kSnapMSecs = 250;
// How far a flick carries on after the finger lifts, in milliseconds of its speed.
constexpr qreal kMomentumMSecs = 150;
// Unsigned 64-bit, like the event timestamps it is added to.
constexpr quint64 kFlickPauseMSecs = 50;
const QColor kPickerHairline(200, 199, 204);
const QColor kSelectedText(0, 0, 0);
const QColor kOtherText(142, 142, 147);
const QColor kDisabledText(199, 199, 204);

bool isChinese(const QLocale &locale)
{
    // Just the language is compared, so Chinese of any territory or script gets the Chinese order
    // and texts.
    return locale.language() == QLocale::Chinese;
}

// A comparable number for a moment at the wheel's granularity.
qint64 keyOf(const QDateTime &date, int granularity)
{
    // Each key counts whole units without gaps, so two moments in the same unit compare equal. By
    // month, December 2023 is 2023 * 12 + 11 = 24287 and January 2024 is 24288.
    const QDate day = date.date();
    const QTime time = date.time();
    switch (granularity) {
    case 0:
        return day.year();
    case 1:
        return qint64(day.year()) * 12 + day.month() - 1;
    case 2:
        return day.toJulianDay();
    case 3:
        return day.toJulianDay() * 24 + time.hour();
    default:
        return (day.toJulianDay() * 24 + time.hour()) * 60 + time.minute();
    }
}
} // namespace

DatePickerView::DatePickerView(QWidget *parent) : DatePickerView(QRectF(), parent) {}

DatePickerView::DatePickerView(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_locale(QLocale(QLocale::Chinese, QLocale::China)), m_date(Clock::now())
{
    setBackgroundColor(Qt::white);
    // Needs m_locale and m_date already set: the locale picks the order of the wheels and the date
    // picks their rows.
    rebuildWheels();
}

DatePickerView::~DatePickerView() = default;

void DatePickerView::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    rebuildWheels();
}

void DatePickerView::setLocale(const QLocale &locale)
{
    m_locale = locale;
    rebuildWheels();
}

void DatePickerView::setDate(const QDateTime &date, bool animated)
{
    if (!date.isValid())
        return;
    // The date is clamped before showDate, which would otherwise turn a wheel to a row it does not
    // have.
    m_date = clamped(date);
    showDate(animated);
}

void DatePickerView::setMinimumDate(const QDateTime &date)
{
    m_minimumDate = date;
    // The order matters: the date is brought inside the new bound first, then the wheels are
    // rebuilt from it. A new minimum also renumbers the year and day-of-range rows, as they count
    // from firstDay.
    m_date = clamped(m_date);
    rebuildWheels();
}

void DatePickerView::setMaximumDate(const QDateTime &date)
{
    m_maximumDate = date;
    m_date = clamped(m_date);
    rebuildWheels();
}

// The day that row 0 stands for on the day-of-range wheel; its year is row 0 of the year wheel.
// rowFor, dateWith and text all count from it and must keep agreeing.
QDate DatePickerView::firstDay() const
{
    return m_minimumDate.isValid() ? m_minimumDate.date() : kEarliestDay;
}

QDate DatePickerView::lastDay() const
{
    // A maximum below the minimum gives way, as the minimum wins when the date is clamped.
    return qMax(firstDay(), m_maximumDate.isValid() ? m_maximumDate.date() : kLatestDay);
}

QDateTime DatePickerView::clamped(const QDateTime &date) const
{
    QDateTime result = date;
    // The wheels' own range bounds the date too, so that every date has a row.
    const QDateTime earliest = m_minimumDate.isValid() ? m_minimumDate : QDateTime(kEarliestDay, QTime(0, 0));
    const QDateTime latest =
        m_maximumDate.isValid() ? m_maximumDate : QDateTime(kLatestDay, QTime(23, 59, 59));
    if (result > latest)
        result = latest;
    // The minimum wins over a maximum set below it.
    if (result < earliest)
        result = earliest;
    return result;
}

void DatePickerView::rebuildWheels()
{
    // The animations belong to the view, not to the wheels, so clearing the list would leave them
    // running.
    for (Wheel &wheel : m_wheels)
        if (wheel.animation)
            wheel.animation->stop();
    m_wheels.clear();
    switch (m_mode) {
    case Mode::Date:
        m_wheels = {Wheel{Part::Year, 1.3}, Wheel{Part::Month, 1}, Wheel{Part::Day, 1}};
        if (!isChinese(m_locale))
            m_wheels = {Wheel{Part::Month, 1.3}, Wheel{Part::Day, 1}, Wheel{Part::Year, 1.3}};
        break;
    case Mode::Time:
        // Hours align right and minutes align left, so the two columns meet around the middle of
        // the view.
        m_wheels = {Wheel{Part::Hour, 1, Qt::AlignRight}, Wheel{Part::Minute, 1, Qt::AlignLeft}};
        break;
    case Mode::DateAndTime:
        m_wheels = {Wheel{Part::DayOfRange, 2.2, Qt::AlignRight}, Wheel{Part::Hour, 1},
                    Wheel{Part::Minute, 1}};
        break;
    }
    // New wheels start at position 0, so they are put on the date at once, without a visible spin
    // from the first row.
    showDate(false);
}

int DatePickerView::numberOfRows(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return 0;
    switch (m_wheels.at(component).part) {
    case Part::Year:
        // Both end years count: with no bounds set, 2100 - 1900 + 1 gives 201 rows.
        return lastDay().year() - firstDay().year() + 1;
    case Part::Month:
        return 12;
    case Part::Day:
        // The wheel keeps 31 rows in every month, so changing the month does not renumber it.
        // isRowEnabled greys the days a month lacks, and dateWith pulls a choice of one back.
        return 31;
    case Part::DayOfRange:
        return int(firstDay().daysTo(lastDay())) + 1;
    case Part::Hour:
        return 24;
    case Part::Minute:
        return 60;
    }
    return 0;
}

QString DatePickerView::text(int component, int row) const
{
    // Also covers a component that does not exist: numberOfRows gives 0 for it, so no row passes.
    if (row < 0 || row >= numberOfRows(component))
        return QString();
    const bool chinese = isChinese(m_locale);
    switch (m_wheels.at(component).part) {
    case Part::Year: {
        const int year = firstDay().year() + row;
        return chinese ? QStringLiteral("%1年").arg(year) : QString::number(year);
    }
    case Part::Month:
        return chinese ? QStringLiteral("%1月").arg(row + 1)
                       : m_locale.standaloneMonthName(row + 1, QLocale::ShortFormat);
    case Part::Day:
        return chinese ? QStringLiteral("%1日").arg(row + 1) : QString::number(row + 1);
    case Part::DayOfRange: {
        const QDate day = firstDay().addDays(row);
        if (day == Clock::now().date())
            return chinese ? QStringLiteral("今天") : QStringLiteral("Today");
        if (chinese)
            return QStringLiteral("%1月%2日 %3")
                .arg(day.month())
                .arg(day.day())
                .arg(m_locale.dayName(day.dayOfWeek(), QLocale::ShortFormat));
        return m_locale.toString(day, QStringLiteral("ddd MMM d"));
    }
    case Part::Hour:
    case Part::Minute:
        // Pads to two digits, so row 7 reads 07.
        return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

// The inverse of the switch in dateWith: a part added or renumbered in one must change in the
// other. The result is in range for a date that has been through clamped.
int DatePickerView::rowFor(Part part, const QDateTime &date) const
{
    switch (part) {
    case Part::Year:
        return date.date().year() - firstDay().year();
    case Part::Month:
        return date.date().month() - 1;
    case Part::Day:
        return date.date().day() - 1;
    case Part::DayOfRange:
        return int(firstDay().daysTo(date.date()));
    case Part::Hour:
        return date.time().hour();
    case Part::Minute:
        return date.time().minute();
    }
    return 0;
}

int DatePickerView::selectedRow(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return -1;
    // A wheel can be between rows or dragged past an end, so its position is rounded and then
    // bounded. On a month wheel, 4.6 gives row 5 and 11.8 gives row 11.
    return qBound(0, int(std::lround(m_wheels.at(component).position)), numberOfRows(component) - 1);
}

// Starts from m_date and replaces the parts that have a wheel, so time mode keeps the day and date
// mode keeps the time. The result is not clamped to the minimum and maximum; settle does that.
QDateTime DatePickerView::dateWith(const QList<int> &rows) const
{
    QDate day = m_date.date();
    int year = day.year();
    int month = day.month();
    int dayOfMonth = day.day();
    QTime time = m_date.time();
    int hour = time.hour();
    int minute = time.minute();
    for (int i = 0; i < numberOfComponents() && i < rows.size(); ++i) {
        const int row = rows.at(i);
        switch (m_wheels.at(i).part) {
        case Part::Year:
            year = firstDay().year() + row;
            break;
        case Part::Month:
            month = row + 1;
            break;
        case Part::Day:
            dayOfMonth = row + 1;
            break;
        case Part::DayOfRange: {
            const QDate chosen = firstDay().addDays(row);
            year = chosen.year();
            month = chosen.month();
            dayOfMonth = chosen.day();
            break;
        }
        case Part::Hour:
            hour = row;
            break;
        case Part::Minute:
            minute = row;
            break;
        }
    }
    // 31 February becomes the last day of February, as a phone's wheel springs back to it.
    const int days = QDate(year, month, 1).daysInMonth();
    // Seconds have no wheel and are carried over from m_date, while milliseconds become zero.
    return QDateTime(QDate(year, month, qMin(dayOfMonth, days)), QTime(hour, minute, time.second()));
}

// Asks whether turning this one wheel to the row, with the others left on m_date, would stay
// within the bounds. It decides the colour in paintEvent; a disabled row can still be turned to,
// and settle then springs back.
bool DatePickerView::isRowEnabled(int component, int row) const
{
    QList<int> rows;
    for (int i = 0; i < numberOfComponents(); ++i)
        rows << (i == component ? row : rowFor(m_wheels.at(i).part, m_date));
    const Part part = m_wheels.at(component).part;
    // Tested apart from the bounds, because dateWith would shorten 31 February to the last day of
    // February, which could pass them.
    if (part == Part::Day && row + 1 > QDate(m_date.date().year(), m_date.date().month(), 1).daysInMonth())
        return false;
    const QDateTime candidate = dateWith(rows);
    // The comparison is as coarse as the wheel. With a minimum of 10:30, row 10 of the hour wheel
    // stays enabled on that day although 10:00 is too early, since 10:45 can still be reached.
    int granularity = 4;
    switch (part) {
    case Part::Year:
        granularity = 0;
        break;
    case Part::Month:
        granularity = 1;
        break;
    case Part::Day:
    case Part::DayOfRange:
        granularity = 2;
        break;
    case Part::Hour:
        granularity = 3;
        break;
    case Part::Minute:
        granularity = 4;
        break;
    }
    // In time mode the bounds limit the time of the day being shown.
    const qint64 key = keyOf(candidate, granularity);
    if (m_minimumDate.isValid() && key < keyOf(m_minimumDate, granularity))
        return false;
    if (m_maximumDate.isValid() && key > keyOf(m_maximumDate, granularity))
        return false;
    return true;
}

void DatePickerView::showDate(bool animated)
{
    // These moves do not settle, so settle can call this without starting itself again.
    for (int i = 0; i < numberOfComponents(); ++i)
        moveWheel(i, rowFor(m_wheels.at(i).part, m_date), animated, false);
}

// Brings one wheel to a position, at once or over kSnapMSecs, after stopping any move it is
// already making. With settleAfter the date is read from the wheels once it arrives.
void DatePickerView::moveWheel(int component, qreal position, bool animated, bool settleAfter)
{
    Wheel &wheel = m_wheels[component];
    if (wheel.animation)
        wheel.animation->stop();
    // Adding 1 to both sides is needed because qFuzzyCompare does not work near zero, and row 0 is
    // a common position. A wheel already in place skips the animation but still settles.
    if (!animated || !Animation::isEnabled() || !isVisible() ||
        qFuzzyCompare(wheel.position + 1, position + 1)) {
        wheel.position = position;
        update();
        // settle may run the handler, which may rebuild m_wheels, so the wheel reference must not
        // be used after this call.
        if (settleAfter)
            settle();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(wheel.position);
    animation->setEndValue(position);
    animation->setDuration(kSnapMSecs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // The callback looks the wheel up by index and checks its part, because the list may be
    // rebuilt while the animation lives; a kept reference could dangle.
    const Part part = wheel.part;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, component, part](const QVariant &value) {
                if (component < numberOfComponents() && m_wheels.at(component).part == part) {
                    m_wheels[component].position = value.toReal();
                    update();
                }
            });
    if (settleAfter) {
        // Only a snap that ran to its end settles; one stopped by a new touch leaves that to the touch.
        connect(animation, &QVariantAnimation::finished, this, [this, animation] {
            if (animation->currentTime() >= animation->duration())
                settle();
        });
    }
    wheel.animation = animation;
    // The animation deletes itself when it stops, and the QPointer in the wheel then becomes null.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DatePickerView::settle()
{
    QList<int> rows;
    for (int i = 0; i < numberOfComponents(); ++i)
        rows << selectedRow(i);
    // Rows are combined first and clamped as a whole, as one wheel alone cannot tell whether the
    // date is in range.
    const QDateTime chosen = clamped(dateWith(rows));
    const bool changed = chosen != m_date;
    // Stored before showDate, which reads it, and before the handler, which may ask for date().
    m_date = chosen;
    // Wheels left on a row out of range spring back to the date.
    showDate(true);
    if (changed && m_valueChanged) {
        // A copy is called, so a handler that sets a new handler does not destroy the function it
        // is running in. It comes last because it may change the view.
        const auto handler = m_valueChanged;
        handler(m_date);
    }
}

QRectF DatePickerView::componentRect(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return QRectF();
    qreal total = 0;
    for (const Wheel &wheel : m_wheels)
        total += wheel.weight;
    // The width inside the margins is shared out by weight. At width 354, 330 is usable, and
    // weights 1.3, 1 and 1 give columns of 130, 100 and 100 starting at x = 12.
    const qreal usable = qMax<qreal>(0, width() - 2 * kSideMargin);
    qreal x = kSideMargin;
    for (int i = 0; i < component; ++i)
        x += usable * m_wheels.at(i).weight / total;
    return QRectF(x, 0, usable * m_wheels.at(component).weight / total, height());
}

int DatePickerView::componentAt(const QPointF &point) const
{
    for (int i = 0; i < numberOfComponents(); ++i) {
        const QRectF area = componentRect(i);
        if (point.x() >= area.left() && point.x() < area.right())
            return i;
    }
    if (numberOfComponents() == 0)
        return -1;
    // A point in a side margin belongs to the nearer outer wheel, so -1 is returned just when
    // there are no wheels.
    return point.x() < width() / 2 ? 0 : numberOfComponents() - 1;
}

QSizeF DatePickerView::sizeThatFits(const QSizeF &size) const
{
    return QSizeF(size.width(), kDefaultHeight);
}

void DatePickerView::layoutSubviews()
{
    // The wheels are painted rather than built from subviews, and componentRect works from the
    // current width, so a repaint is enough.
    update();
}

void DatePickerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragComponent = componentAt(event->position());
    if (m_dragComponent < 0)
        return;
    Wheel &wheel = m_wheels[m_dragComponent];
    // Touching a turning wheel catches it where it is, perhaps between rows; the release then
    // brings it to a row.
    if (wheel.animation)
        wheel.animation->stop();
    m_dragMoved = false;
    m_pressAt = event->position();
    m_pressPosition = wheel.position;
    m_lastY = event->position().y();
    m_lastTime = event->timestamp();
    m_speed = 0;
}

void DatePickerView::mouseMoveEvent(QMouseEvent *event)
{
    // The range is checked again because the wheels may have been rebuilt since the press, for
    // example from three in date mode to two in time mode.
    if (m_dragComponent < 0 || m_dragComponent >= numberOfComponents())
        return;
    const qreal dy = event->position().y() - m_pressAt.y();
    if (!m_dragMoved && std::abs(dy) <= kDragSlop)
        return;
    // Stays set until the next press, so a finger that comes back to its starting point still ends
    // a drag, not a tap.
    m_dragMoved = true;
    // Measured from the press rather than added up from move to move, so the halving below does
    // not build up. Moving up 72 pixels turns the wheel two rows on.
    qreal position = m_pressPosition - dy / kRowHeight;
    const qreal last = numberOfRows(m_dragComponent) - 1;
    // Past the ends the wheel gives only half the finger's way.
    if (position < 0)
        position /= 2;
    else if (position > last)
        position = last + (position - last) / 2;
    m_wheels[m_dragComponent].position = position;
    // Events with the same timestamp keep the earlier speed, which avoids dividing by zero. The
    // minus sign makes an upward move positive, towards later rows.
    if (event->timestamp() > m_lastTime)
        m_speed = -(event->position().y() - m_lastY) / kRowHeight / qreal(event->timestamp() - m_lastTime);
    m_lastY = event->position().y();
    m_lastTime = event->timestamp();
    update();
}

void DatePickerView::mouseReleaseEvent(QMouseEvent *event)
{
    const int component = m_dragComponent;
    // Cleared before moveWheel, which can settle at once and run the handler; the drag is over by
    // then.
    m_dragComponent = -1;
    if (event->button() != Qt::LeftButton || component < 0 || component >= numberOfComponents())
        return;
    const int last = numberOfRows(component) - 1;
    qreal target;
    if (!m_dragMoved) {
        // A tap on a row above or below the band turns the wheel to it.
        const qreal rowsFromBand = (event->position().y() - (bandTop() + kRowHeight / 2)) / kRowHeight;
        // At height 216 the band's centre is at 108, so a tap at 150 is 42 / 36 = 1.17 rows below
        // it and moves one row on. A tap in the band gives 0 and just snaps the wheel.
        target = selectedRow(component) + std::lround(rowsFromBand);
    } else {
        // A finger that rested before lifting carries no speed on.
        const bool flicked = event->timestamp() <= m_lastTime + kFlickPauseMSecs;
        // A last move of 18 pixels up in 10 ms is 0.05 rows per millisecond, which carries the
        // wheel 7.5 rows further before rounding.
        target = std::lround(m_wheels.at(component).position + (flicked ? m_speed * kMomentumMSecs : 0));
    }
    moveWheel(component, qBound<qreal>(0, target, last), true, true);
}

void DatePickerView::wheelEvent(QWheelEvent *event)
{
    const int component = componentAt(event->position());
    event->accept();
    if (component < 0)
        return;
    // Qt reports 120 for one notch of a common mouse wheel, while finer devices send less at a
    // time. The rest is kept between events, so three turns of 40 make one step; division and
    // remainder both round towards zero, so this holds in either direction.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder %= 120;
    if (steps == 0)
        return;
    // Turning the wheel away from you brings later rows, as the wheel's face moves up.
    const int target = qBound(0, selectedRow(component) - steps, numberOfRows(component) - 1);
    moveWheel(component, target, true, true);
}

void DatePickerView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal bandCentre = bandTop() + kRowHeight / 2;
    // Rows lie on a drum: further from the band they turn away, shrink in height and fade.
    const qreal radius = height() / 2;
    const QFont selectedFont = Label::systemFont(21);
    const QFont otherFont = Label::systemFont(20);
    for (int component = 0; component < numberOfComponents(); ++component) {
        const Wheel &wheel = m_wheels.at(component);
        const QRectF area = componentRect(component);
        const int rows = numberOfRows(component);
        // A quarter turn of the drum on each side of the band, in rows, plus one to spare. At
        // height 216 that is ceil(108 / 36 * 1.571) + 1 = 6, which spares long wheels from a loop
        // over all their rows.
        const int visible = int(std::ceil(radius / kRowHeight * M_PI_2)) + 1;
        const int centreRow = int(std::lround(wheel.position));
        painter.save();
        painter.setClipRect(area);
        for (int row = qMax(0, centreRow - visible); row <= qMin(rows - 1, centreRow + visible); ++row) {
            const qreal distance = (row - wheel.position) * kRowHeight;
            // The distance is a length along the drum's surface, so dividing by the radius gives
            // an angle in radians. At radius 108 a row three away is at 1 radian: drawn 91 pixels
            // from the centre instead of 108, at 54% of its height. From a quarter turn on, a row
            // faces away and is skipped.
            const qreal angle = distance / radius;
            if (std::abs(angle) >= M_PI_2)
                continue;
            const qreal y = bandCentre + radius * std::sin(angle);
            const qreal squash = std::cos(angle);
            const bool inBand = std::abs(row - wheel.position) < 0.5;
            const bool enabled = isRowEnabled(component, row);
            QColor colour = !enabled ? kDisabledText : inBand ? kSelectedText : kOtherText;
            if (!inBand)
                colour.setAlphaF(float(0.35 + 0.65 * squash));
            painter.save();
            // Moving the origin to the row's centre before scaling makes the row shrink about its
            // own middle; textArea is therefore centred on y = 0.
            painter.translate(0, y);
            painter.scale(1, squash);
            painter.setFont(inBand ? selectedFont : otherFont);
            painter.setPen(colour);
            QRectF textArea(area.left(), -kRowHeight / 2, area.width(), kRowHeight);
            Qt::Alignment alignment = wheel.alignment;
            if (alignment & Qt::AlignRight)
                textArea.setRight(textArea.right() - (m_mode == Mode::Time ? kTimeGap / 2 : 8));
            else if (alignment & Qt::AlignLeft)
                textArea.setLeft(textArea.left() + (m_mode == Mode::Time ? kTimeGap / 2 : 8));
            painter.drawText(textArea, int(alignment | Qt::AlignVCenter), text(component, row));
            painter.restore();
        }
        painter.restore();
    }
    // The band of the chosen row, between two hairlines across the whole width.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kPickerHairline, 1));
    // Rounding down keeps the line on a whole coordinate when the height is odd: at 217 the band
    // starts at 90.5 and the line is drawn at 90.
    painter.drawLine(QPointF(0, std::floor(bandTop())), QPointF(width(), std::floor(bandTop())));
    painter.drawLine(QPointF(0, std::floor(bandTop() + kRowHeight)),
                     QPointF(width(), std::floor(bandTop() + kRowHeight)));
}

} // namespace platform::ui
