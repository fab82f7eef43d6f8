/*
 * Lays out one student item once in the constructor and refills it for each student through
 * setStudentInfoWithData. The photo, tick and name views are kept for the cell's life, so a refill
 * sets anew whatever depends on the student.
 */
#include "feed/QVStudentCollectionViewCell.h"

#include <QUrl>

#include "core/VariantValue.h"
#include "core/class/QVClassTabTool.h"
#include "core/feed/QVClassStudentSelection.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

namespace {
constexpr qreal kStudentCellCorner = 5;
constexpr qreal kStudentCellTick = 20;
} // namespace

QVStudentCollectionViewCell::QVStudentCollectionViewCell(QWidget *parent) : CollectionViewCell(parent)
{
    setFrame(QRectF(0, 0, kWidth, kWidth + 20));
    // The order of adding sets the stacking: background, then photo, then tick on top.
    m_headBgView = new View(QRectF(0, 0, kWidth, kWidth));
    UIView_QVLayer::layerToaBorderAndCornerRadius(m_headBgView, kStudentCellCorner);
    contentView()->addSubview(m_headBgView);

    m_headImageView = new ImageView(QRectF(0, 0, kWidth, kWidth));
    m_headImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_headImageView->setCornerRadius(kStudentCellCorner);
    // Aspect fill can make a photo larger than its square; clipping cuts it to the rounded frame.
    m_headImageView->setClipsToBounds(true);
    contentView()->addSubview(m_headImageView);

    // The tick sits 2 points in from the top right corner: x is 60 - 20 - 2 = 38, so it spans 38
    // to 58.
    m_selectedImageView =
        new ImageView(QRectF(kWidth - kStudentCellTick - 2, 2, kStudentCellTick, kStudentCellTick));
    m_selectedImageView->setImage(Image::named(QString::fromLatin1(kTickImage)));
    m_selectedImageView->setHidden(true);
    contentView()->addSubview(m_selectedImageView);

    m_nameLabel = new Label(QRectF(0, kWidth + 2, kWidth, kHeight - kWidth - 2));
    m_nameLabel->setFont(Label::systemFont(12));
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    m_nameLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_nameLabel);
}

void QVStudentCollectionViewCell::setStudentInfoWithData(const QVariantMap &student, int infoType,
                                                         const QVariantList &selectedData)
{
    m_nameLabel->setText(VariantValue::textValue(student.value(QStringLiteral("name"))));
    m_headBgView->setBackgroundColor(Qt::transparent);
    m_headBgView->setAlpha(0);
    // Hidden first, so a reused item does not keep the tick of its previous student.
    m_selectedImageView->setHidden(true);
    m_headImageView->setImageWithUrl(QUrl(QVClassTabTool::studentPhotoUrl(student)),
                                     Image::named(QString::fromLatin1(kPlaceholderImage)));
    // The match compares whole maps, so an entry with the same name but one differing field does
    // not count as chosen.
    if (infoType == QVClassStudentSelection::ChooseInfoType)
        m_selectedImageView->setHidden(!selectedData.contains(student));
}
