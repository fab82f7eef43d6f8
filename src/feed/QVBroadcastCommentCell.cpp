/*
 * Lays out and fills the row of one comment. The constructor creates the subviews once with fixed
 * frames; the two public setters differ just in the field names they pass to a common fill, which
 * reads the record, sets the subviews and fits the text's height. A press on the delete button is
 * handed to the delegate together with the cell, from which the delegate can take the record
 * shown.
 */
#include "feed/QVBroadcastCommentCell.h"

#include <QUrl>

#include "core/class/QVClassStarTool.h"
#include "feed/QVBroadcastCommentCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kCommentCellDeleteWidth = 44;
constexpr qreal kCommentCellRightMargin = 12;
} // namespace

QVBroadcastCommentCell::QVBroadcastCommentCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    // Frames come from the screen's width, not the cell's own. fill() measures the text against
    // the same width, so label and measurement agree.
    const qreal width = Window::keyScreenSize().width();
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    m_headButton = new Button(QRectF(10, 10, kHeadSide, kHeadSide));
    m_headButton->setCornerRadius(3);
    m_headButton->setClipsToBounds(true);
    contentView()->addSubview(m_headButton);

    // On a screen 375 wide the button starts at 375 - 12 - 44 = 319. Name and time are then 319 -
    // 60 - 5 = 254 wide and end at 314, five points before it.
    const qreal deleteX = width - kCommentCellRightMargin - kCommentCellDeleteWidth;
    m_nameLabel = new Label(QRectF(kTextX, 8, deleteX - kTextX - 5, 18));
    m_nameLabel->setFont(QVLook::bodyFont(true));
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_nameLabel);
    m_timeLabel = new Label(QRectF(kTextX, 24, deleteX - kTextX - 5, 16));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_timeLabel);

    m_contentLabel = new Label(QRectF(kTextX, kTextY, width - QVClassStarTool::kCommentTextInset, 18));
    m_contentLabel->setFont(QVLook::bodyFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLabel);

    m_deleteButton = new Button(QRectF(deleteX, 8, kCommentCellDeleteWidth, 24));
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(QVLook::tintColor());
    m_deleteButton->titleLabel()->setFont(QVLook::captionFont());
    m_deleteButton->addTarget(
        this, [this] { deleteButtonPressed(); }, Control::TouchUpInside);
    // Stays hidden until fill() has a record that tells whether this user may delete it.
    m_deleteButton->setHidden(true);
    contentView()->addSubview(m_deleteButton);
}

QVBroadcastCommentCell::~QVBroadcastCommentCell() = default;

void QVBroadcastCommentCell::setViewWithInfo(const QVariantMap &info)
{
    fill(info, QVCommentRowInfo::broadcastFields());
}

void QVBroadcastCommentCell::setStarCommentViewWithInfo(const QVariantMap &info)
{
    fill(info, QVCommentRowInfo::starFields());
}

// A row may have shown another comment before, so everything that depends on the record is set
// again here, the delete button's visibility included; a field left out would keep the former
// comment's value.
void QVBroadcastCommentCell::fill(const QVariantMap &info, const QVCommentRowInfo::Fields &fields)
{
    m_info = info;
    m_rowInfo = QVCommentRowInfo::read(info, fields);
    m_headButton->setBackgroundImageWithUrl(QUrl(m_rowInfo.pictureUrl()), Control::StateNormal,
                                            Image::named(QString::fromLatin1(kPlaceholderImage)));
    m_nameLabel->setText(m_rowInfo.name);
    m_timeLabel->setText(m_rowInfo.timeText);
    m_contentLabel->setText(m_rowInfo.text);
    const qreal width = Window::keyScreenSize().width();
    const QRectF frame = m_contentLabel->frame();
    // Just the height changes. It is measured with the label's own font, so a new font set on the
    // label is followed at the next fill.
    m_contentLabel->setFrame(
        QRectF(frame.x(), frame.y(), frame.width(),
               QVClassStarTool::commentTextHeight(m_rowInfo.text, m_contentLabel->font(), width)));
    m_deleteButton->setHidden(!m_rowInfo.showsDelete());
}

void QVBroadcastCommentCell::deleteButtonPressed()
{
    // The delegate is optional; without one the press has no effect.
    if (m_delegate)
        m_delegate->commentCell(this, QVBroadcastCommentCellDelegate::kDeleteOperation);
}
