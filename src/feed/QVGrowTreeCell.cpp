/*
 * Shows one growth record as a timeline row: the constructor builds the fixed views and
 * setViewWithInfo pours a record into them. A fill stores the record, measures it once with
 * QVGrowRecordLayout and hands that layout to the text and picture steps, so the blocks and the
 * card agree on their heights. Picture tiles and chips come from two pools that grow on demand.
 * Taps change nothing in the row itself: text and "more" go to the delegate, and a picture opens a
 * browser over the screen set with setPViewController.
 */
#include "feed/QVGrowTreeCell.h"

#include <QUrl>

#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/feed/QVGrowRecordLayout.h"
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowTreeCellDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

namespace {
constexpr qreal kDotSize = 10;
constexpr qreal kChipHeight = 18;
// The summary mark's place on the card's top line, and its size.
constexpr qreal kSummaryMarkX = 182;
constexpr qreal kSummaryMarkSize = 16;

// Measures come from the main screen, not from the row's own width, so a fill doesn't depend on
// the row having been laid out.
qreal screenWidth()
{
    return UtilityFunc::mainScreenSize().width();
}

View *separatorLine()
{
    auto *line = new View();
    line->setBackgroundColor(QVLook::lineColor());
    return line;
}
} // namespace

QVGrowTreeCell::QVGrowTreeCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    // Centres the dot on kTimeLineX + 0.5: with a size of 10 it runs from kTimeLineX - 4.5 to
    // kTimeLineX + 5.5.
    m_dotView = new View(QRectF(QVGrowRecordLayout::kTimeLineX + 0.5 - kDotSize / 2,
                                QVGrowRecordLayout::kCardY + 12, kDotSize, kDotSize));
    // Made round once, as the row is made.
    m_dotView->setCornerRadius(kDotSize / 2);
    m_dotView->setClipsToBounds(true);
    m_dotView->setBorderWidth(1);
    m_dotView->setBorderColor(QVLook::tintColor());
    contentView()->addSubview(m_dotView);

    m_cardView = new View(QRectF(QVGrowRecordLayout::kCardX, QVGrowRecordLayout::kCardY, 0, 0));
    m_cardView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_cardView);
    m_cardBackgroundView = new ImageView();
    m_cardBackgroundView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_cardBackgroundView->setImage(Image::stretchable(Image::named(QStringLiteral("kuang")), 25, 25));
    m_cardView->addSubview(m_cardBackgroundView);

    m_timeLabel = new Label(QRectF(20, 6, 160, 18));
    m_timeLabel->setFont(Label::systemFont(12));
    m_timeLabel->setTextColor(QVLook::mutedColor());
    m_cardView->addSubview(m_timeLabel);

    // The time label ends at 20 + 160 = 180, so a mark at 182 starts two points after it.
    m_summaryMarkView = new ImageView(QRectF(kSummaryMarkX, 7, kSummaryMarkSize, kSummaryMarkSize));
    m_summaryMarkView->setImage(Image::named(QStringLiteral("grow_summary_mark")));
    m_cardView->addSubview(m_summaryMarkView);

    m_moreButton = new Button(QRectF(0, 0, 36, 30));
    m_moreButton->setImage(Image::named(QStringLiteral("grow_more")));
    m_moreButton->addTarget(
        this, [this] { moreButtonPressed(); }, Control::TouchUpInside);
    m_cardView->addSubview(m_moreButton);

    m_textBlockView = new View();
    m_textBlockView->setBackgroundColor(Qt::transparent);
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { contentLabelViewPressed(); });
    addGestureRecognizer(m_textBlockView, tap);
    m_cardView->addSubview(m_textBlockView);
    m_contentLabel = new Label();
    m_contentLabel->setFont(Label::systemFont(QVGrowRecordLayout::kTextFontSize));
    // Zero lifts the limit on lines; how much of a text shows is decided by the frame height from
    // the layout.
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setTextColor(Qt::darkGray);
    m_contentLabel->setBackgroundColor(Qt::transparent);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_contentLabel->setClipsToBounds(true);
    m_textBlockView->addSubview(m_contentLabel);
    m_topLineView = separatorLine();
    m_textBlockView->addSubview(m_topLineView);
    m_bottomLineView = separatorLine();
    m_textBlockView->addSubview(m_bottomLineView);

    m_pictureGridView = new View();
    m_pictureGridView->setBackgroundColor(Qt::transparent);
    m_cardView->addSubview(m_pictureGridView);
    m_gridLineView = separatorLine();
    m_pictureGridView->addSubview(m_gridLineView);

    m_chipRowView = new View();
    m_chipRowView->setBackgroundColor(Qt::transparent);
    // Chips are laid in a single row without wrapping, so those that run past the right edge are
    // cut off here.
    m_chipRowView->setClipsToBounds(true);
    m_cardView->addSubview(m_chipRowView);
}

QVGrowTreeCell::~QVGrowTreeCell() = default;

ZRMyViewController *QVGrowTreeCell::pViewController() const
{
    return m_pViewController;
}

void QVGrowTreeCell::setPViewController(ZRMyViewController *screen)
{
    m_pViewController = screen;
}

void QVGrowTreeCell::setViewWithInfo(const QVariantMap &record, const platform::DateFormatter &formatter,
                                     bool opened)
{
    // Must come before the block methods below, which read the text and the picture addresses from
    // m_record.
    m_record = record;
    m_opened = opened;
    const qreal width = screenWidth();
    const QVGrowRecordLayout layout(record, width, opened);

    const QDateTime time = TimeSeparate::dateWithTimeIntervalSince1970(
        VariantValue::doubleValue(record.value(QStringLiteral("time"))));
    m_timeLabel->setText(formatter.stringFromDate(time));

    const bool summary = VariantValue::boolValue(record.value(QStringLiteral("summary")));
    m_dotView->setBackgroundColor(summary ? QColor(243, 0, 0) : QColor(Qt::white));
    m_summaryMarkView->setHidden(!summary);

    setContentStringViewWithOpened(layout);
    const int count = QVGrowRecordLayout::pictureCount(record);
    m_pictureGridView->setHidden(count < 1);
    // setPicViewWithNumber only appends, so without this the last record's addresses would stay in
    // front and the tile numbers would no longer match the list.
    m_pictureUrls.clear();
    setPicViewWithNumber(count, layout);
    setTagContentViewWithInfo(record);

    const qreal cardWidth = QVGrowRecordLayout::cardWidth(width);
    m_cardView->setFrame(
        QRectF(QVGrowRecordLayout::kCardX, QVGrowRecordLayout::kCardY, cardWidth, layout.cardHeight()));
    m_cardBackgroundView->setFrame(QRectF(0, 0, cardWidth, layout.cardHeight()));
    // The chip row hangs from the card's bottom edge, so it follows the text and pictures whatever
    // their height.
    m_chipRowView->setFrame(QRectF(10, layout.cardHeight() - QVGrowRecordLayout::kChipRowHeight,
                                   cardWidth - 20, QVGrowRecordLayout::kChipRowHeight));
    m_moreButton->setFrame(QRectF(cardWidth - 40, 0, 36, 30));
    // The mark's place is worked out from the button's frame and hidden state, so both are set
    // first. On a card 230 wide the button starts at 190 and the mark moves to 190 - 16 - 2 = 172;
    // from 240 on it keeps 182.
    m_moreButton->setHidden(QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher);
    // On a narrow card "more" reaches the mark's place: the mark then sits just left of the button.
    const qreal markX = m_moreButton->isHidden()
                            ? kSummaryMarkX
                            : qMin(kSummaryMarkX, m_moreButton->frame().left() - kSummaryMarkSize - 2);
    m_summaryMarkView->setFrame(QRectF(markX, 7, kSummaryMarkSize, kSummaryMarkSize));
}

void QVGrowTreeCell::setContentStringViewWithOpened(const QVGrowRecordLayout &layout)
{
    const qreal width = screenWidth();
    const qreal blockHeight = layout.textBlockHeight();
    m_contentLabel->setFrame(QRectF(10, 0, QVGrowRecordLayout::textWidth(width), blockHeight));
    m_contentLabel->setText(QVGrowRecordLayout::text(m_record));
    // The picture grid uses the same width - 116 and the same left edge of 10, so its line matches
    // these in length; on a screen 375 wide that is 259.
    const qreal lineWidth = width - 116;
    m_textBlockView->setFrame(QRectF(10, QVGrowRecordLayout::kTextTop, lineWidth, blockHeight));
    m_topLineView->setFrame(QRectF(0, 0, lineWidth, 0.5));
    m_bottomLineView->setFrame(QRectF(0, blockHeight - 0.5, lineWidth, 0.5));
}

// Makes tiles until `index` exists, then returns that one: with two tiles made, asking for index 3
// makes tiles 2 and 3. The index must not be negative.
Button *QVGrowTreeCell::pictureTile(int index)
{
    while (m_pictureTiles.size() <= index) {
        const int made = int(m_pictureTiles.size());
        auto *picture = new Button();
        picture->setTag(kPictureTagBase + made);
        picture->setClipsToBounds(true);
        picture->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        // `made` is captured by value, so each tile keeps reporting its own position, which is
        // also its picture's index in the record shown.
        picture->addTarget(
            this, [this, made] { imageButtonPressed(made); }, Control::TouchUpInside);
        m_pictureGridView->addSubview(picture);
        m_pictureTiles << picture;
    }
    return m_pictureTiles.at(index);
}

void QVGrowTreeCell::setPicViewWithNumber(int count, const QVGrowRecordLayout &layout)
{
    const qreal width = screenWidth();
    for (int i = 0; i < count; ++i) {
        Button *picture = pictureTile(i);
        picture->setFrame(layout.pictureFrame(i));
        picture->setHidden(false);
        // The false flag asks for the address shown in the tile; imageButtonPressed passes true
        // for the browser's pictures.
        const QString url = QVGrowTimeline::pictureUrl(m_record, i, false);
        picture->setImageWithUrl(QUrl(url), Control::StateNormal,
                                 Image::named(QString::fromLatin1(kPicturePlaceholder)));
        m_pictureUrls << url;
    }
    // Tiles a record with more pictures showed stay hidden, their loads dropped.
    for (int i = count; i < m_pictureTiles.size(); ++i) {
        m_pictureTiles.at(i)->setImage(QImage(), Control::StateNormal);
        m_pictureTiles.at(i)->setHidden(true);
    }
    const qreal lineWidth = width - 116;
    m_pictureGridView->setFrame(QRectF(10, layout.gridTop(), lineWidth, layout.gridHeight()));
    m_gridLineView->setFrame(QRectF(0, layout.gridHeight() - 0.5, lineWidth, 0.5));
}

Label *QVGrowTreeCell::chipAt(int index)
{
    while (m_chipViews.size() <= index) {
        auto *chip = new Label();
        chip->setBackgroundColor(Qt::white);
        chip->setTextColor(Qt::black);
        chip->setTextAlignment(Qt::AlignCenter);
        chip->setFont(Label::systemFont(11));
        // Half of kChipHeight, which makes the chip's ends round; change the two together.
        chip->setCornerRadius(9);
        chip->setClipsToBounds(true);
        chip->setBorderWidth(0.5);
        chip->setBorderColor(QVLook::lineColor());
        m_chipRowView->addSubview(chip);
        m_chipViews << chip;
    }
    return m_chipViews.at(index);
}

// Lays the chips from left to right, each as wide as its text plus 10. With a step of 10, a text
// 30 wide gives a chip from 10 to 50 and the next starts at 60; with a step of 5 it starts at 55.
void QVGrowTreeCell::setTagContentViewWithInfo(const QVariantMap &record)
{
    m_chips.clear();
    const qreal step =
        UtilityFunc::currentScreenType() == 1 || UtilityFunc::currentScreenType() == 2 ? 5 : 10;
    // The first chip lines up with the record's text above it.
    qreal x = 10;
    for (const QVariant &name : record.value(QStringLiteral("labelNames")).toList()) {
        // m_chips holds the chips in use, so its size is the index of the next one to fill;
        // m_chipViews keeps the whole pool.
        Label *chip = chipAt(int(m_chips.size()));
        chip->setText(VariantValue::textValue(name));
        const qreal fitted = chip->sizeThatFits(QSizeF(1000, kChipHeight)).width();
        chip->setFrame(QRectF(x, 3.5, fitted + 10, kChipHeight));
        chip->setHidden(false);
        m_chips << chip;
        x += chip->width() + step;
    }
    for (int i = int(m_chips.size()); i < m_chipViews.size(); ++i)
        m_chipViews.at(i)->setHidden(true);
}

// The delegate is a plain pointer and may be null; it has to stay alive for as long as it is set.
void QVGrowTreeCell::moreButtonPressed()
{
    if (m_delegate)
        m_delegate->growMoreButtonPressedInCell(this);
}

// Reports the state of the last fill and doesn't flip it; the row changes only when it is filled
// again.
void QVGrowTreeCell::contentLabelViewPressed()
{
    if (m_delegate)
        m_delegate->growCellOpenLabelPressedWithState(this, m_opened);
}

void QVGrowTreeCell::imageButtonPressed(int index)
{
    // Without a screen there is nothing to present on, and the bounds check turns away an index
    // with no picture in this record.
    if (!m_pViewController || index < 0 || index >= m_pictureUrls.size())
        return;
    QList<QUrl> photos;
    // The record is asked again for the browser's addresses, one per tile, so `index` names the
    // same picture in both lists.
    for (int i = 0; i < m_pictureUrls.size(); ++i)
        photos << QUrl(QVGrowTimeline::pictureUrl(m_record, i, true));
    // The callback holds copies, so refilling the row with another record doesn't change what the
    // browser is given.
    auto *screen = new QVPhotoBrowserScreen([photos, index](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        browser->setCurrentIndex(index);
        browser->setPhotoUrls(photos);
    });
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    m_pViewController->currentTopViewController()->presentViewController(navigation, true);
}
