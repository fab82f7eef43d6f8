/*
 * Lays out a row of school news by hand. The constructor makes the subviews once; each fill call
 * then sets colours and texts and places time, mark and title from left to right, each starting
 * from the right edge of the one before. Both fill methods work on the same subviews, so each also
 * sets what the other may have changed, such as whether the kind label is hidden.
 */
#include "school/QVNewsCell.h"

#include "core/QVOutsideText.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/ui/Label.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kTimeWidth = 40;
constexpr qreal kTypeWidth = 60;
constexpr qreal kMarkSide = 6;
constexpr qreal kGap = 5;
} // namespace

QVNewsCell::QVNewsCell() : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier))
{
    View *content = contentView();
    m_leftColorView = new View(QRectF(0, 0, 5, kRowHeight), content);
    m_typeLabel = new Label(QRectF(15, 0, kTypeWidth, kRowHeight), content);
    m_typeLabel->setFont(QVLook::captionFont());
    m_timeLabel = new Label(QRectF(15 + kTypeWidth, 0, kTimeWidth, kRowHeight), content);
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    // Centred in the row: (30 - 6) / 2 puts its top at 12, and a radius of 3 on a side of 6 makes
    // it a round dot.
    m_pictureView = new View(QRectF(0, (kRowHeight - kMarkSide) / 2, kMarkSide, kMarkSide), content);
    m_pictureView->setCornerRadius(kMarkSide / 2);
    m_pictureView->setClipsToBounds(true);
    // The width of 100 and the left edge only hold until the first fill; the fill methods keep
    // just the height.
    m_titleLabel = new Label(QRectF(0, 0, 100, kRowHeight), content);
    m_titleLabel->setFont(QVLook::bodyFont());
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    m_titleLabel->setLineBreakMode(Label::LineBreakMode::TruncateTail);
}

QVNewsCell::~QVNewsCell() = default;

void QVNewsCell::setSchoolNoticeViewWithNewsInfo(const QVariantMap &newsInfo, const QColor &leftColor)
{
    m_leftColorView->setBackgroundColor(leftColor);
    m_pictureView->setBackgroundColor(leftColor);
    m_typeLabel->setHidden(true);
    const double createTime = VariantValue::doubleValue(newsInfo.value(QStringLiteral("createTime")));
    // Skips the first eleven characters, the length of a "yyyy-MM-dd " prefix; a shorter text
    // leaves the label empty.
    m_timeLabel->setText(TimeSeparate::timeAllWithTimeIntervalSince1970(createTime).mid(11));
    QRectF time = m_timeLabel->frame();
    // moveLeft shifts the frame and keeps its width, so with a left edge of 20 the time ends at
    // 60, the mark covers 65 to 71 and the title starts at 76.
    time.moveLeft(20);
    m_timeLabel->setFrame(time);
    QRectF mark = m_pictureView->frame();
    mark.moveLeft(time.right() + kGap);
    m_pictureView->setFrame(mark);
    const qreal titleX = mark.right() + kGap;
    // The width comes from the screen, not from the cell: on a screen 375 wide the title gets 375
    // - 76 - 5 = 294.
    m_titleLabel->setFrame(QRectF(titleX, 0, UtilityFunc::mainScreenSize().width() - titleX - kGap,
                                  m_titleLabel->frame().height()));
    m_titleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(newsInfo.value(QStringLiteral("title")))));
}

void QVNewsCell::setViewWithNewsInfo(const QVariantMap &newsInfo, const QColor &leftColor)
{
    m_leftColorView->setBackgroundColor(leftColor);
    m_pictureView->setBackgroundColor(leftColor);
    m_typeLabel->setHidden(false);
    m_typeLabel->setTextColor(QVUserTool::colorInLeftCellWithTag(0));
    m_typeLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(newsInfo.value(QStringLiteral("educationName")))));
    const double createTime = VariantValue::doubleValue(newsInfo.value(QStringLiteral("createTime")));
    m_timeLabel->setText(TimeSeparate::timeAllWithTimeIntervalSince1970(createTime).mid(11));
    QRectF time = m_timeLabel->frame();
    // The kind label ends at 75, so here the time covers 80 to 120, the mark 125 to 131, and the
    // title starts at 136.
    time.moveLeft(m_typeLabel->frame().right() + kGap);
    m_timeLabel->setFrame(time);
    QRectF mark = m_pictureView->frame();
    mark.moveLeft(time.right() + kGap);
    m_pictureView->setFrame(mark);
    const qreal titleX = mark.right() + kGap;
    m_titleLabel->setFrame(QRectF(titleX, 0, UtilityFunc::mainScreenSize().width() - titleX - kGap,
                                  m_titleLabel->frame().height()));
    m_titleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(newsInfo.value(QStringLiteral("title")))));
}

// Stretches or shrinks the bar alone. The fill methods don't reset this height, so a reused cell
// keeps it until the next call.
void QVNewsCell::setLeftColorViewHeight(qreal height)
{
    QRectF bar = m_leftColorView->frame();
    bar.setHeight(height);
    m_leftColorView->setFrame(bar);
}
