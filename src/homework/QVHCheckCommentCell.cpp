/*
 * Lays out one homework card: date and time on the left of a coloured line, course name and text
 * on its right, and a bar with two buttons below. The constructor places the parts at fixed
 * positions, and setViewWithNewsInfo moves them to fit the measured text each time the cell gets a
 * record. Presses leave through m_delegate with the button's tag. addToolLine is separate and
 * should run once per cell, since each call adds three more lines.
 */
#include "homework/QVHCheckCommentCell.h"

#include <QDateTime>

#include "core/QVTextMeasurer.h"
#include "core/VariantValue.h"
#include "core/homework/QVOlderHomework.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
constexpr qreal kCheckCellTextX = 85;

Button *checkCellToolButton(const QRectF &frame, int tag, const QString &title)
{
    auto *button = new Button(frame);
    button->setTag(tag);
    button->setTitle(title);
    button->titleLabel()->setFont(QVLook::captionFont());
    button->setTitleColor(QVLook::mutedColor());
    return button;
}
} // namespace

QVHCheckCommentCell::QVHCheckCommentCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    // The screen's width is used, not the cell's own; setViewWithNewsInfo measures with the same
    // value, so the two must change together.
    const qreal width = Window::keyScreenSize().width();
    m_dateLabel = new Label(QRectF(5, 0, 70, 20));
    m_dateLabel->setFont(QVLook::captionFont(true));
    m_dateLabel->setTextColor(QVLook::titleTextColor());
    m_dateLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_dateLabel);
    m_timeLabel = new Label(QRectF(5, 20, 70, 18));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    m_timeLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_timeLabel);
    m_lineView = new View(QRectF(78, 10, 2, 30));
    m_lineView->setBackgroundColor(QVLook::tintColor());
    contentView()->addSubview(m_lineView);
    m_courseNameLabel = new Label(QRectF(kCheckCellTextX, 8, width - QVOlderHomework::kCardTextInset, 20));
    m_courseNameLabel->setFont(QVLook::bodyFont(true));
    m_courseNameLabel->setTextColor(QVLook::tintColor());
    contentView()->addSubview(m_courseNameLabel);
    m_contentLabel =
        new Label(QRectF(kCheckCellTextX, QVOlderHomework::kCheckTextTop,
                         width - QVOlderHomework::kCardTextInset, QVOlderHomework::kMinimumTextHeight));
    m_contentLabel->setFont(QVLook::bodyFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    // Has to match the wrapping given to the measurer in setViewWithNewsInfo, or the measured
    // height would not fit the lines drawn.
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLabel);

    m_bottomToolView = new View(QRectF(0, 0, width, QVOlderHomework::kCheckToolBarHeight));
    m_bottomToolView->setBackgroundColor(Qt::white);
    contentView()->addSubview(m_bottomToolView);
    // The tags 0 and 1 are what m_delegate receives, so they tell it which button was pressed.
    m_finishButton = checkCellToolButton(QRectF(0, 0.5, width / 2, 34.5), 0, QStringLiteral("已完成"));
    m_commentButton = checkCellToolButton(QRectF(width / 2, 0.5, width / 2, 34.5), 1, QStringLiteral("评论"));
    for (Button *button : {m_finishButton, m_commentButton}) {
        m_bottomToolView->addSubview(button);
        button->addTarget(
            this, [this, button] { toolButtonPressed(button); }, Control::TouchUpInside);
    }
    // The bar stacks the buttons from 0.5 to 35 and this gap from 35.5 to 49.5; the half-point
    // slots at 0, 35 and 49.5 are left for addToolLine.
    auto *gap = new View(QRectF(0, 35.5, width, 14));
    gap->setBackgroundColor(QVLook::fieldColor());
    m_bottomToolView->addSubview(gap);
}

QVHCheckCommentCell::~QVHCheckCommentCell() = default;

void QVHCheckCommentCell::addToolLine()
{
    const qreal width = Window::keyScreenSize().width();
    for (const qreal y : {0.0, 35.0, 49.5})
        m_bottomToolView->addSubview(
            QVUserToolView::createLineWithFrame(QRectF(0, y, width, 0.5), QColor(227, 227, 227)));
}

void QVHCheckCommentCell::setViewWithNewsInfo(const QVariantMap &info, int)
{
    m_info = info;
    const qreal width = Window::keyScreenSize().width();
    // createTime counts milliseconds since 1970 and is shown in local time. A double holds whole
    // numbers exactly up to 2^53, far above such values.
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(
        qint64(VariantValue::doubleValue(info.value(QStringLiteral("createTime")))));
    m_dateLabel->setText(created.toString(QStringLiteral("MM月dd日")));
    m_timeLabel->setText(created.toString(QStringLiteral("HH:mm")));
    m_courseNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("courseName"))));
    const QString text = VariantValue::textValue(info.value(QStringLiteral("description")));
    m_contentLabel->setText(text);
    QRectF frame = m_contentLabel->frame();
    const qreal height = QVTextMeasurer::current().heightOfText(text, m_contentLabel->font(),
                                                                width - QVOlderHomework::kCardTextInset,
                                                                QVTextMeasurer::Wrap::Characters);
    frame.setHeight(height);
    m_contentLabel->setFrame(frame);
    // y is where the bar starts: the text's top plus its height and spacing, or plus the minimum
    // height when the text is short.
    const qreal y = frame.y() + qMax(height + QVOlderHomework::kSpacing, QVOlderHomework::kMinimumTextHeight);
    QRectF line = m_lineView->frame();
    line.setHeight(y - 10);
    m_lineView->setFrame(line);
    QRectF date = m_dateLabel->frame();
    // With y = 100 the line runs from 10 to 100, the date's top is (100 - 42) / 2 = 29, and the
    // time follows at 49 and ends at 67, which keeps the pair near the middle of the part above
    // the bar.
    date.moveTop((y - 42) / 2);
    m_dateLabel->setFrame(date);
    QRectF time = m_timeLabel->frame();
    time.moveTop(date.bottom());
    m_timeLabel->setFrame(time);
    QRectF tool = m_bottomToolView->frame();
    tool.moveTop(y);
    m_bottomToolView->setFrame(tool);
}

void QVHCheckCommentCell::toolButtonPressed(Button *button)
{
    // Without a delegate the press does nothing.
    if (m_delegate)
        m_delegate(this, button->tag());
}
