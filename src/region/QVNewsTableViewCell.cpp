#include "region/QVNewsTableViewCell.h"

#include <QUrl>

#include "core/QVNewsPictureUrl.h"
#include "core/QVOutsideText.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/UILabel_QVAlign.h"

using namespace platform::ui;

namespace {
QString dateOf(const QVariant &milliseconds)
{
    return TimeSeparate::timeMYD2WithTimeIntervalSince1970(VariantValue::doubleValue(milliseconds));
}
} // namespace

QVNewsTableViewCell::QVNewsTableViewCell(const QString &reuseIdentifier, QWidget *parent)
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

    m_newsDescLabel = new Label();
    m_newsDescLabel->setFont(QVLook::captionFont());
    m_newsDescLabel->setTextColor(QVLook::mutedColor());
    m_newsDescLabel->setNumberOfLines(2);
    contentView()->addSubview(m_newsDescLabel);

    m_timeLabel = new Label();
    m_timeLabel->setFont(Label::systemFont(11));
    m_timeLabel->setTextColor(QVLook::mutedColor());
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_timeLabel);

    m_newsType = new Label();
    m_newsType->setFont(Label::systemFont(11));
    m_newsType->setTextColor(QVLook::tintColor());
    m_newsType->setHidden(true);
    contentView()->addSubview(m_newsType);
}

void QVNewsTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    m_newsImageView->setFrame(QRectF(10, 10, 76, 57));
    // Title, two lines of summary and the type and date line share the 77-point row with even gaps, and
    // as a block stand centred on the picture: a gap of a point or two let the type touch the summary
    // and the date sit on the row's line.
    m_newsTitleLabel->setFrame(QRectF(96, 4, width - 106, 20));
    m_newsDescLabel->setFrame(QRectF(96, 25, width - 106, 30));
    m_newsType->setFrame(QRectF(96, 56, 100, 14));
    m_timeLabel->setFrame(QRectF(width - 110, 56, 100, 14));
    // The lines that align the summary to the top depend on the width it wraps in: counted at another
    // width, a summary of two lines got an empty third and lost its end to "…".
    showSummary();
}

void QVNewsTableViewCell::showSummary()
{
    m_newsDescLabel->setText(m_summary);
    UILabel_QVAlign::alignTop(m_newsDescLabel);
}

void QVNewsTableViewCell::setTexts(const QVariantMap &info)
{
    m_newsTitleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(info.value(QStringLiteral("title")))));
    m_summary = VariantValue::textValue(info.value(QStringLiteral("descriptionSummary")));
    showSummary();
}

void QVNewsTableViewCell::showPicture(const QString &url)
{
    m_pictureUrl = url;
    m_newsImageView->setImageWithUrl(QUrl(url),
                                     Image::named(QString::fromLatin1(QVNewsPictureUrl::kNewsPlaceholder)));
}

void QVNewsTableViewCell::setViewWithInfo(const QVariantMap &info, bool isEdc, bool isExam)
{
    setTexts(info);
    const QVariant createTime = info.value(QStringLiteral("createTime"));
    m_timeLabel->setText(dateOf(VariantValue::textValue(createTime).isEmpty()
                                    ? info.value(QStringLiteral("updateTime"))
                                    : createTime));
    showPicture(isEdc ? QVNewsPictureUrl::educationNewsPicture(info)
                      : QVNewsPictureUrl::schoolNewsPicture(info));
    m_newsType->setText(VariantValue::textValue(info.value(QStringLiteral("typeName"))));
    m_newsType->setHidden(!isExam);
}

void QVNewsTableViewCell::setNoticeViewWithInfo(const QVariantMap &info, bool isEdc)
{
    Q_UNUSED(isEdc); // a notice's picture is the bureau's whatever the list
    setTexts(info);
    m_timeLabel->setText(dateOf(info.value(QStringLiteral("createTime"))));
    showPicture(QVNewsPictureUrl::educationNoticePicture(info));
}
