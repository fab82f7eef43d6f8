/*
 * Builds and fills one channel row: a logo on the left with the name above the description beside
 * it. The constructor creates the views without frames, layoutSubviews places them from the
 * current width, and setViewWithInfo only changes their content, so a cell can be reused for
 * another channel.
 */
#include "region/QVEdcWeiboViewCell.h"

#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVEdcChannelTool.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVEdcWeiboViewCell::QVEdcWeiboViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_logoImageView = new ImageView();
    m_logoImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_logoImageView->setCornerRadius(5);
    // Aspect fill may draw past the 44 by 44 frame; clipping cuts that off and makes the rounded
    // corners show.
    m_logoImageView->setClipsToBounds(true);
    contentView()->addSubview(m_logoImageView);
    m_nameLabel = new Label();
    m_nameLabel->setFont(Label::systemFont(15));
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_nameLabel);
    m_descLabel = new Label();
    m_descLabel->setFont(Label::systemFont(12));
    m_descLabel->setTextColor(Qt::gray);
    contentView()->addSubview(m_descLabel);
    // The line fills the last half point of the row, 59.5 to 60. Its width of 1000 spares it from
    // being laid out again when the row width changes.
    contentView()->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(10, kRowHeight - 0.5, 1000, 0.5)));
}

QVEdcWeiboViewCell::~QVEdcWeiboViewCell() = default;

void QVEdcWeiboViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    m_logoImageView->setFrame(QRectF(10, 8, 44, 44));
    // The 74 is the left edge of 64 plus a right margin of 10: a width of 375 gives a label of
    // 301.
    m_nameLabel->setFrame(QRectF(64, 8, width - 74, 24));
    m_descLabel->setFrame(QRectF(64, 32, width - 74, 20));
}

void QVEdcWeiboViewCell::setViewWithInfo(const QVariantMap &info)
{
    m_logoImageView->setImageWithUrl(QUrl(QVEdcChannelTool::logoUrl(QVConfigrationTool::educationRoot(),
                                                                    QVUserTool::currentEducationId(), info)));
    m_nameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("name"))));
    m_descLabel->setText(VariantValue::textValue(info.value(QStringLiteral("description"))));
}
