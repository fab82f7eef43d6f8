/*
 * Lays out one comment and works out its row height. The static heightWithText lets a table size
 * the row before any cell exists, and setViewWithInfo uses the same function for the label, so row
 * and text agree as long as font, width and wrapping match in both places.
 */
#include "wrongbook/QVWrongCommentCell.h"

#include "core/QVTextMeasurer.h"
#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVWrongCommentCell::QVWrongCommentCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    const qreal width = Window::keyScreenSize().width();
    // The box's middle fills the row whatever its size: it starts as large as the content view and
    // grows and shrinks with it when the table gives the row its width and height.
    m_bgImageView = new ImageView(contentView()->bounds());
    m_bgImageView->setImage(Image::stretchable(Image::named(QStringLiteral("wrong_comment_center")), 60, 10));
    m_bgImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    contentView()->addSubview(m_bgImageView);
    // On a 375-point screen the label is 299 wide and runs from 38 to 337, leaving 38 on the right
    // too. Its height stays 0 until setViewWithInfo.
    m_contentLabel = new StyledLabel(QRectF(kTextLeft, 5, width - 76, 0));
    m_contentLabel->setFont(textFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLabel);
}

QFont QVWrongCommentCell::textFont()
{
    return QVLook::captionFont();
}

// The extra 10 points are the label's top offset of 5 and as much below it.
qreal QVWrongCommentCell::heightWithText(const QString &text)
{
    return QVTextMeasurer::current().heightOfText(text, textFont(), Window::keyScreenSize().width() - 76,
                                                  QVTextMeasurer::Wrap::Characters) +
           10;
}

// Offsets must follow the wording of commentText. A plain comment colours the name and the colon
// after it; a reply skips the two characters of "回复". With names of 2 and 3 characters the reply's
// ranges start at 0 and 4.
QList<StyledLabel::StyledRange> QVWrongCommentCell::highlightedRanges(const QVariantMap &comment)
{
    const QString name = VariantValue::textValue(comment.value(QStringLiteral("userName")));
    if (!QVWrongBookTool::isReply(comment))
        return {{0, int(name.size()) + 1, highlightColor(), 0}};
    const QString replied = VariantValue::textValue(comment.value(QStringLiteral("toUserName")));
    return {{0, int(name.size()), highlightColor(), 0},
            {int(name.size()) + 2, int(replied.size()), highlightColor(), 0}};
}

void QVWrongCommentCell::setViewWithInfo(const QVariantMap &info)
{
    const QString text = QVWrongBookTool::commentText(info);
    m_contentLabel->setStyledText(text, highlightedRanges(info));
    const QRectF frame = m_contentLabel->frame();
    // Takes the row's 10 points off again: a row of 50 holds a label of 40.
    m_contentLabel->setFrame(QRectF(frame.x(), frame.y(), frame.width(), heightWithText(text) - 10));
}
