/*
 * Draws an article as a framed card with a picture above a one-strip title. The constructor builds
 * the views once, layoutSubviews places them from the current size of the content view, and
 * setViewWithInfo fills them for a record, so a reused cell must be given its new record.
 */
#include "region/QVOverViewCell.h"

#include <QUrl>

#include "core/QVNewsPictureUrl.h"
#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kTitleHeight = 36;
}

QVOverViewCell::QVOverViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_backView = new View();
    m_backView->setBackgroundColor(Qt::white);
    m_backView->setBorderWidth(0.5);
    m_backView->setBorderColor(QColor(231, 231, 231));
    m_backView->setClipsToBounds(true);
    contentView()->addSubview(m_backView);

    m_contentImageView = new ImageView();
    m_contentImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_contentImageView->setClipsToBounds(true);
    m_contentImageView->setBackgroundColor(QVLook::fieldColor());
    m_backView->addSubview(m_contentImageView);

    m_contentTitleLabel = new Label();
    m_contentTitleLabel->setFont(QVLook::textFont());
    m_contentTitleLabel->setTextColor(QVLook::titleTextColor());
    m_backView->addSubview(m_contentTitleLabel);
}

void QVOverViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The card keeps 10 points free at the sides and 8 above and below. In a content view of 320
    // by 200 it is 300 by 184, the picture takes the upper 148 and the title the last 36.
    const QRectF card(10, 8, contentView()->width() - 20, contentView()->height() - 16);
    m_backView->setFrame(card);
    m_contentImageView->setFrame(QRectF(0, 0, card.width(), card.height() - kTitleHeight));
    m_contentTitleLabel->setFrame(QRectF(10, card.height() - kTitleHeight, card.width() - 20, kTitleHeight));
}

void QVOverViewCell::setViewWithInfo(const QVariantMap &info, int type)
{
    m_contentTitleLabel->setText(VariantValue::textValue(info.value(QStringLiteral("title"))));
    m_pictureUrl = QVNewsPictureUrl::overviewPicture(info, type);
    const QImage placeholder = Image::named(QString::fromLatin1(QVNewsPictureUrl::kNewsPlaceholder));
    if (m_pictureUrl.isEmpty()) {
        // A load begun for the cell's previous record could still finish and cover the
        // placeholder, so it is cancelled first.
        m_contentImageView->cancelImageLoad();
        m_contentImageView->setImage(placeholder);
        return;
    }
    m_contentImageView->setImageWithUrl(QUrl(m_pictureUrl), placeholder);
}
