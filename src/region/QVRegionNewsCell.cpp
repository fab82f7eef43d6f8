/*
 * Draws one news row, a picture on the left with title and date beside it, for three kinds of
 * record. Each of the three setters reads its own keys and ends in showPicture. Cells are reused,
 * so every setter writes all three parts and leaves nothing of the previous row.
 */
#include "region/QVRegionNewsCell.h"

#include <QUrl>

#include "core/QVNewsPictureUrl.h"
#include "core/QVOutsideText.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// Passes the number on without scaling it, so the records and TimeSeparate have to agree on the
// unit.
QString newsDateOf(const QVariant &milliseconds)
{
    return TimeSeparate::timeMYD2WithTimeIntervalSince1970(VariantValue::doubleValue(milliseconds));
}
} // namespace

QVRegionNewsCell::QVRegionNewsCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_newsImageView = new ImageView();
    m_newsImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_newsImageView->setClipsToBounds(true);
    m_newsImageView->setBackgroundColor(QVLook::fieldColor());
    contentView()->addSubview(m_newsImageView);

    m_newsTitleLabel = new Label();
    m_newsTitleLabel->setFont(QVLook::textFont());
    m_newsTitleLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_newsTitleLabel);

    m_timeLabel = new Label();
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_timeLabel);
}

// The sizes suit a row 60 high: the picture is 45 high at 7.5, which leaves 7.5 below it. The
// texts start at 80 and end 10 before the right edge, so a width of 320 gives them 230.
void QVRegionNewsCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    m_newsImageView->setFrame(QRectF(10, 7.5, 60, 45));
    m_newsTitleLabel->setFrame(QRectF(80, 8, width - 90, 22));
    m_timeLabel->setFrame(QRectF(80, 34, width - 90, 18));
}

void QVRegionNewsCell::showPicture(const QString &url, const QString &placeholder)
{
    m_pictureUrl = url;
    const QImage placeholderImage = placeholder.isEmpty() ? QImage() : Image::named(placeholder);
    // A placeholder glyph is fitted whole; only a photo fills the box and loses its edges.
    if (url.isEmpty()) {
        // A load started for the row this cell showed before could otherwise finish later and
        // replace the placeholder.
        m_newsImageView->cancelImageLoad();
        m_newsImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        m_newsImageView->setImage(placeholderImage);
        return;
    }
    // Set again for each photo, because a reused cell may still have the fitting mode from a
    // placeholder.
    m_newsImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_newsImageView->setImageWithUrl(QUrl(url), placeholderImage);
}

void QVRegionNewsCell::setViewWithInfo(const QVariantMap &info)
{
    m_newsTitleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(info.value(QStringLiteral("title")))));
    m_timeLabel->setText(newsDateOf(info.value(QStringLiteral("createTime"))));
    showPicture(QVNewsPictureUrl::regionLatestPicture(info),
                QString::fromLatin1(QVNewsPictureUrl::kNewsPlaceholder));
}

void QVRegionNewsCell::setSchoolNewsViewWithInfo(const QVariantMap &info)
{
    m_newsTitleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(info.value(QStringLiteral("title")))));
    m_timeLabel->setText(newsDateOf(info.value(QStringLiteral("createTime"))));
    showPicture(QVNewsPictureUrl::schoolNewsPicture(info),
                QString::fromLatin1(QVNewsPictureUrl::kNewsPlaceholder));
}

// Favourites keep their title under moduleTitle and their date under time. The placeholder comes
// with the picture, so it can differ from record to record, while the other two setters use a
// fixed one.
void QVRegionNewsCell::setFavoriteViewWithInfo(const QVariantMap &info)
{
    m_newsTitleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(info.value(QStringLiteral("moduleTitle")))));
    m_timeLabel->setText(newsDateOf(info.value(QStringLiteral("time"))));
    const QVNewsPictureUrl::Picture picture = QVNewsPictureUrl::favoritePicture(info);
    showPicture(picture.url, picture.placeholder);
}
