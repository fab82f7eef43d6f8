#pragma once

#include <QColor>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A record row of the teacher's check-in list: a mark image, the school day and "迟到", "早退" or
// "迟到/早退" in the mark's colour (late wins). Every fill sets the image, the text and the colour
// afresh, so a reused row never keeps an earlier record's mark.
class QVSecurityTeacherCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 44;
    static QColor lateColor() { return QColor(244, 88, 33); }
    static QColor earlyColor() { return QColor(104, 193, 27); }
    static QColor plainColor() { return QColor(125, 125, 125); }

    explicit QVSecurityTeacherCell(const QString &reuseIdentifier, qreal width);
    ~QVSecurityTeacherCell() override;

    void setViewWithInfo(const QVariantMap &record);

    platform::ui::ImageView *tipImageView() const { return m_tipImageView; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *descLabel() const { return m_descLabel; }
    // The name of the mark image shown now.
    QString tipImageName() const { return m_tipImageName; }

private:
    platform::ui::ImageView *m_tipImageView = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_descLabel = nullptr;
    QString m_tipImageName;
};
