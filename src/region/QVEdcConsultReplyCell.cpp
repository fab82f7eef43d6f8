/*
 * Shows one answer in a label that is sized to its wrapped text. setViewWithContent does all the
 * layout and records the resulting row height, which QVEdcConsultDetailView reads to place the
 * separator.
 */
#include "region/QVEdcConsultReplyCell.h"

#include "core/QVTextMeasurer.h"
#include "core/region/QVConsultTool.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVEdcConsultReplyCell::QVEdcConsultReplyCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    // Only the position is fixed here; the size stays zero until setViewWithContent has a text to
    // measure.
    m_replyContentLabel = new Label(QRectF(20, 12, 0, 0));
    m_replyContentLabel->setFont(Label::systemFont(14));
    m_replyContentLabel->setTextColor(QVLook::titleTextColor());
    m_replyContentLabel->setNumberOfLines(0);
    contentView()->addSubview(m_replyContentLabel);
}

QVEdcConsultReplyCell::~QVEdcConsultReplyCell() = default;

void QVEdcConsultReplyCell::setViewWithContent(const QString &content)
{
    m_replyContentLabel->setText(content);
    const qreal screenWidth = QVUserToolView::mainScreenSize().width();
    const qreal width = QVConsultTool::textWidth(screenWidth);
    // Measured at the very width the label is given below; a different width would wrap the text
    // into another number of lines and cut it off or leave a gap.
    const qreal height = QVTextMeasurer::current().heightOfText(content, m_replyContentLabel->font(), width,
                                                                QVTextMeasurer::Wrap::Words);
    QRectF frame = m_replyContentLabel->frame();
    frame.setWidth(width);
    frame.setHeight(height);
    m_replyContentLabel->setFrame(frame);
    // The padding covers the 12 points above the label and the space below it, so a text of 34
    // gives a row of 59.
    m_cellHeight = height + QVConsultTool::kAnswerPadding;
}
