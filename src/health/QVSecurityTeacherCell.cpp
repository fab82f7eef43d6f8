/*
 * Fills a record row with an image, the school day and a mark text. The constructor places the
 * three views once, and setViewWithInfo can then run again for each record the row is reused for.
 * QVSecurityTool::rowMark decides what counts as late or early; the code here only turns its
 * result into an image name and a colour.
 */
#include "health/QVSecurityTeacherCell.h"

#include "core/VariantValue.h"
#include "core/health/QVSecurityTool.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVSecurityTeacherCell::QVSecurityTeacherCell(const QString &reuseIdentifier, qreal width)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_tipImageView = new ImageView(QRectF(30, 12, 20, 20));
    contentView()->addSubview(m_tipImageView);
    m_timeLabel = new Label(QRectF(60, 0, 120, kHeight));
    m_timeLabel->setFont(QVLook::bodyFont());
    m_timeLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_timeLabel);
    // Starting 135 before the right edge with a width of 120 leaves a margin of 15: on a width of
    // 375 the label runs from 240 to 360.
    m_descLabel = new Label(QRectF(width - 135, 0, 120, kHeight));
    m_descLabel->setFont(QVLook::bodyFont());
    m_descLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_descLabel);
}

QVSecurityTeacherCell::~QVSecurityTeacherCell() = default;

void QVSecurityTeacherCell::setViewWithInfo(const QVariantMap &record)
{
    const QVSecurityTool::RowMark mark = QVSecurityTool::rowMark(record);
    // There is no default branch, so a new Mark value needs its own case that sets both image name
    // and colour.
    switch (mark.mark) {
    case QVSecurityTool::Mark::Late:
        m_tipImageName = QStringLiteral("class_reachOver_tip");
        m_descLabel->setTextColor(lateColor());
        break;
    case QVSecurityTool::Mark::Early:
        m_tipImageName = QStringLiteral("class_leaveOver_tip");
        m_descLabel->setTextColor(earlyColor());
        break;
    case QVSecurityTool::Mark::None:
        m_tipImageName = QStringLiteral("class_security_tip");
        m_descLabel->setTextColor(plainColor());
        break;
    }
    m_tipImageView->setImageNamed(m_tipImageName);
    m_descLabel->setText(mark.text);
    m_timeLabel->setText(VariantValue::textValue(record.value(QStringLiteral("date"))));
}
