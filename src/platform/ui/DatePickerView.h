#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QPointer>

#include "platform/ui/View.h"

class QVariantAnimation;

namespace platform::ui {

// A phone-style date wheel: one wheel per part of the date, scrolled by the mouse wheel or a drag,
// snapping to a row, the chosen row in a band between two hairlines. In the Chinese locale ("zh_CN",
// the default) the date reads 年/月/日 and time is on the 24-hour clock; the date-and-time mode has
// one wheel of days ("3月16日 周一", "今天"), then hours and minutes.
//
// The date stays within the minimum and maximum: a wheel turned past them springs back. Turning a
// wheel tells the value-changed handler; setting the date in code does not.
class DatePickerView : public View
{
    Q_OBJECT

public:
    enum class Mode { Time, Date, DateAndTime };

    static constexpr qreal kDefaultHeight = 216;
    static constexpr qreal kRowHeight = 36;

    explicit DatePickerView(QWidget *parent = nullptr);
    explicit DatePickerView(const QRectF &frame, QWidget *parent = nullptr);
    ~DatePickerView() override;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale &locale);

    // The chosen moment, in the device's time zone; the clock's now until set.
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &date, bool animated = false);
    // An invalid date means no bound (the wheels then run from 1900 to 2100).
    QDateTime minimumDate() const { return m_minimumDate; }
    void setMinimumDate(const QDateTime &date);
    QDateTime maximumDate() const { return m_maximumDate; }
    void setMaximumDate(const QDateTime &date);

    void setValueChangedHandler(std::function<void(const QDateTime &date)> handler)
    {
        m_valueChanged = std::move(handler);
    }

    // The wheels as drawn: their number, the text of a row and the row in the band.
    int numberOfComponents() const { return int(m_wheels.size()); }
    int numberOfRows(int component) const;
    QString text(int component, int row) const;
    int selectedRow(int component) const;
    QString selectedText(int component) const { return text(component, selectedRow(component)); }
    // Where a wheel lies across the view.
    QRectF componentRect(int component) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Part { Year, Month, Day, DayOfRange, Hour, Minute };
    struct Wheel
    {
        Wheel(Part wheelPart, qreal wheelWeight, Qt::Alignment wheelAlignment = Qt::AlignHCenter)
            : part(wheelPart), weight(wheelWeight), alignment(wheelAlignment)
        {
        }

        Part part;
        qreal weight = 1;
        Qt::Alignment alignment = Qt::AlignHCenter;
        // Row position at the band's centre; fractional while moving.
        qreal position = 0;
        QPointer<QVariantAnimation> animation;
    };

    void rebuildWheels();
    void showDate(bool animated);
    void moveWheel(int component, qreal position, bool animated, bool settleAfter);
    void settle();
    int rowFor(Part part, const QDateTime &date) const;
    QDateTime dateWith(const QList<int> &rows) const;
    QDateTime clamped(const QDateTime &date) const;
    QDate firstDay() const;
    QDate lastDay() const;
    bool isRowEnabled(int component, int row) const;
    int componentAt(const QPointF &point) const;
    qreal bandTop() const { return (height() - kRowHeight) / 2; }

    Mode m_mode = Mode::Date;
    QLocale m_locale;
    QDateTime m_date;
    QDateTime m_minimumDate;
    QDateTime m_maximumDate;
    QList<Wheel> m_wheels;
    std::function<void(const QDateTime &)> m_valueChanged;

    int m_dragComponent = -1;
    bool m_dragMoved = false;
    QPointF m_pressAt;
    qreal m_pressPosition = 0;
    qreal m_lastY = 0;
    quint64 m_lastTime = 0;
    qreal m_speed = 0; // rows per millisecond at the last move
    int m_wheelRemainder = 0;
};

} // namespace platform::ui
