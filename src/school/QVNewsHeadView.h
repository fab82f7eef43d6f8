#pragma once

#include <QColor>
#include <QString>

#include "platform/ui/View.h"

namespace platform::ui {
class Label;
}

// The header of one day of the school notice list: a colour bar at the left, the day ("今天", "置顶"
// or "yyyy-MM-dd") and, where given, a time at the right.
class QVNewsHeadView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 37;

    explicit QVNewsHeadView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVNewsHeadView() override;

    platform::ui::View *leftColorView() const { return m_leftColorView; }
    platform::ui::Label *dateLabel() const { return m_dateLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }

    void setViewWithDate(const QString &date, const QColor &leftColor);
    void setViewWithDate(const QString &date, const QString &time, const QColor &leftColor);

private:
    platform::ui::View *m_leftColorView = nullptr;
    platform::ui::Label *m_dateLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
};
