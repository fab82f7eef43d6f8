#pragma once

#include <QColor>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
class View;
} // namespace platform::ui

// A row of the school notice list: a colour bar at the left, the time, a small mark and the title.
// The news variant shows the kind of news ("educationName") before the time instead.
class QVNewsCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVNewsCell";
    static constexpr qreal kRowHeight = 30;

    QVNewsCell();
    ~QVNewsCell() override;

    platform::ui::View *leftColorView() const { return m_leftColorView; }
    platform::ui::Label *typeLabel() const { return m_typeLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::View *pictureView() const { return m_pictureView; }

    // A notice: its hour and minute of "createTime" from x 20, then the mark and "title" to the edge.
    void setSchoolNoticeViewWithNewsInfo(const QVariantMap &newsInfo, const QColor &leftColor);
    // A news item: its kind in the colour of the first row, the time and the title.
    void setViewWithNewsInfo(const QVariantMap &newsInfo, const QColor &leftColor);
    void setLeftColorViewHeight(qreal height);

private:
    platform::ui::View *m_leftColorView = nullptr;
    platform::ui::Label *m_typeLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::View *m_pictureView = nullptr;
};
