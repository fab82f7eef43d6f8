/*
 * Draws one notice as a card with a colour strip, the author's picture, title, text and time. The
 * constructor creates the views without frames, layoutSubviews places them from the current width,
 * and setViewWithInfo fills them from a record. Whether the row looks read is worked out on each
 * fill and applied by setRead, which alone sets the text colours.
 */
#include "class/QVClassNoticeCell.h"

#include <QUrl>

#include "core/QVOutsideText.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/class/QVClassNoticeReadState.h"
#include "core/class/QVClassTabTool.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// Shared by the constructor and setRead, so a card returning to the read state gets the same grey
// as a new one.
QColor readBorderColor()
{
    return QColor::fromRgbF(0.844f, 0.844f, 0.844f);
}
} // namespace

QVClassNoticeCell::QVClassNoticeCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    m_bgView = new View();
    m_bgView->setBackgroundColor(Qt::white);
    m_bgView->setCornerRadius(5.0);
    // Clipping makes the square-ended colour strip at the left follow the card's rounded corners.
    m_bgView->setClipsToBounds(true);
    m_bgView->setBorderWidth(1.0);
    m_bgView->setBorderColor(readBorderColor());
    contentView()->addSubview(m_bgView);

    m_leftColorView = new View();
    m_leftColorView->setBackgroundColor(QVLook::tintColor());
    m_bgView->addSubview(m_leftColorView);

    m_fromUserImageView = new ImageView();
    // Aspect fill covers the square frame and lets a longer side overflow; the clipping on the
    // next line cuts that off and rounds the corners.
    m_fromUserImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_fromUserImageView->setClipsToBounds(true);
    m_fromUserImageView->setCornerRadius(4);
    m_bgView->addSubview(m_fromUserImageView);

    m_titleLabel = new Label();
    m_titleLabel->setFont(QVLook::bodyFont(true));
    m_bgView->addSubview(m_titleLabel);

    m_contentLabel = new Label();
    m_contentLabel->setFont(QVLook::captionFont());
    m_bgView->addSubview(m_contentLabel);

    m_timeLabel = new Label();
    m_timeLabel->setFont(Label::systemFont(11));
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_bgView->addSubview(m_timeLabel);
    // Must come after the labels and the card exist, because it colours them. An unfilled cell
    // therefore looks read.
    setRead(true);
}

QVClassNoticeCell::~QVClassNoticeCell() = default;

// Places everything from the current width, so a resized row stays aligned. At a content width of
// 320 the card is 304 by 65; the title runs from x 66 to 248, the time from 248 to 294, and the
// text below from 66 to 294, ending flush with the time.
void QVClassNoticeCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    m_bgView->setFrame(QRectF(8, 5, width - 16, kRowHeight - 10));
    const qreal cardWidth = m_bgView->width();
    m_leftColorView->setFrame(QRectF(0, 0, 3, m_bgView->height()));
    m_fromUserImageView->setFrame(QRectF(12, 10, 45, 45));
    m_titleLabel->setFrame(QRectF(66, 9, cardWidth - 66 - 56, 22));
    m_timeLabel->setFrame(QRectF(cardWidth - 56, 9, 46, 22));
    m_contentLabel->setFrame(QRectF(66, 33, cardWidth - 76, 20));
}

void QVClassNoticeCell::setViewWithInfo(const QVariantMap &info, int)
{
    if (info.isEmpty())
        return;
    m_pictureUrl = QVClassTabTool::noticeAuthorPhotoUrl(info);
    // The placeholder is passed along with the address, to stand in for the author's picture.
    m_fromUserImageView->setImageWithUrl(QUrl(m_pictureUrl),
                                         Image::named(QString::fromLatin1(kPlaceholderImage)));
    m_titleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(info.value(QStringLiteral("title")))));
    m_contentLabel->setText(VariantValue::textValue(info.value(QStringLiteral("description"))));
    m_timeLabel->setText(TimeSeparate::timeMDWithTimeIntervalSince1970(
        VariantValue::doubleValue(info.value(QStringLiteral("createTime")))));
    // Set on every fill, because a reused cell still carries the colours of the row it showed
    // before.
    setRead(QVClassNoticeReadState::isRead(info, QVClassNoticeReadState::currentViewer()));
}

// Both branches set the border and all three label colours, so switching either way leaves nothing
// over from the other state. A colour added to one branch needs its counterpart in the other.
void QVClassNoticeCell::setRead(bool read)
{
    m_read = read;
    if (read) {
        m_bgView->setBorderColor(readBorderColor());
        for (Label *label : {m_titleLabel, m_contentLabel, m_timeLabel})
            label->setTextColor(Qt::lightGray);
        return;
    }
    m_bgView->setBorderColor(QVLook::tintColor());
    m_titleLabel->setTextColor(Qt::black);
    m_contentLabel->setTextColor(Qt::darkGray);
    m_timeLabel->setTextColor(Qt::black);
}
