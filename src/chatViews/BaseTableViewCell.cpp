/*
 * Builds and lays out the sample contact row and passes its long press on. The constructor creates
 * the bottom line and the recognizer, the setters ask for a new layout, and layoutSubviews()
 * corrects the frames the base class has set. The delegate and index path are read only when a
 * press begins, so they must be current by then.
 */
#include "chatViews/BaseTableViewCell.h"

#include "chatViews/BaseTableCellDelegate.h"
#include "chatViews/UILabel_Prase.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/View.h"

using platform::ui::GestureRecognizer;
using platform::ui::LongPressGestureRecognizer;
using platform::ui::View;

BaseTableViewCell::BaseTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    auto *line = new View;
    QColor lineColor(207, 210, 213);
    lineColor.setAlphaF(float(kBottomLineAlpha));
    line->setBackgroundColor(lineColor);
    setBottomLineView(line);
    textLabel()->setBackgroundColor(Qt::transparent);
    m_headerLongPress = new LongPressGestureRecognizer(this);
    m_headerLongPress->addTarget(
        this, [this](LongPressGestureRecognizer *recognizer) { headerLongPressed(recognizer); });
    platform::ui::addGestureRecognizer(this, m_headerLongPress);
}

BaseTableViewCell::~BaseTableViewCell() = default;

void BaseTableViewCell::setUsername(const QString &username)
{
    m_username = username;
    UILabel_Prase::setTextWithUsername(textLabel(), username);
    // Which head picture a user name shows is not fixed (UIImageView_HeadImage leaves pictures as
    // they are), so the row's picture stays.
    setNeedsLayout();
}

void BaseTableViewCell::setBottomLineView(View *view)
{
    // Setting the same view again must stop here, or the code below would delete the view it is
    // meant to keep. Null is accepted and leaves the row without a line.
    if (m_bottomLineView == view)
        return;
    if (m_bottomLineView)
        m_bottomLineView->deleteLater();
    m_bottomLineView = view;
    if (view)
        contentView()->addSubview(view);
    setNeedsLayout();
}

void BaseTableViewCell::layoutSubviews()
{
    // The base layout runs first because its frames are the starting point; run last, it could
    // undo the ones set here.
    TableViewCell::layoutSubviews();
    platform::ui::CellImageView *head = imageView();
    head->setFrame(QRectF(kHeadX, kHeadY, kHeadSize, kHeadSize));
    platform::ui::Label *label = textLabel();
    QRectF text = label->frame();
    // Moves the label without changing its width: the picture ends at 10 + 34 = 44, so the name
    // starts at 54.
    text.moveLeft(head->frame().right() + kTextGap);
    label->setFrame(text);
    if (m_bottomLineView)
        m_bottomLineView->setFrame(QRectF(0, contentView()->height() - 1, contentView()->width(), 1));
}

void BaseTableViewCell::headerLongPressed(LongPressGestureRecognizer *recognizer)
{
    // The recognizer reports its later states as well; only the first one counts.
    if (recognizer->state() != GestureRecognizer::State::Began)
        return;
    if (!m_delegate || !m_indexPath.isValid() || !m_delegate->respondsToCellImageViewLongPress())
        return;
    m_delegate->cellImageViewLongPressAtIndexPath(m_indexPath);
}
