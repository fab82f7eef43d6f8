/*
 * Builds the views of a homework row once and refills them for each record. The constructor takes
 * its horizontal positions from the key screen's width; setViewWithNewsInfo then stores the
 * record, fills the labels and stacks text, picture and tool bar from the top down, since the text
 * height and the picture vary. A press on either tool button goes through toolButtonPressed, which
 * judges it against the record stored last and passes it to the delegate. The controller has to be
 * set before a fill, because the picture receives it only then.
 */
#include "homework/QVHomeworkCell.h"

#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/homework/QVHomeworkList.h"
#include "homework/QVHomeworkCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

namespace {
// Kept free on both the left and the right, so on a screen 375 wide the text is 375 - 2 * 10 = 355
// wide.
constexpr qreal kHomeworkCellMargin = 10;

// The tag given here is the index the delegate later receives, so it must be kFinishTag or
// kCommentTag. The button has no parent until the constructor adds it to the tool bar.
Button *homeworkCellToolButton(const QRectF &frame, int tag)
{
    auto *button = new Button(frame);
    button->setTag(tag);
    button->titleLabel()->setFont(QVLook::captionFont());
    button->setTitleColor(QVLook::mutedColor());
    button->setTitleEdgeInsets(EdgeInsets{0, 6, 0, 0});
    return button;
}
} // namespace

QVHomeworkCell::QVHomeworkCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    // Read once per row: a later fill changes only tops and heights, so a row keeps the widths of
    // the screen it was built for.
    const qreal width = Window::keyScreenSize().width();
    m_timeLabel = new Label(QRectF(kHomeworkCellMargin, 10, 80, 20));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_timeLabel);
    m_timeMHLabel = new Label(QRectF(kHomeworkCellMargin + 80, 10, 50, 20));
    m_timeMHLabel->setFont(QVLook::captionFont());
    m_timeMHLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_timeMHLabel);
    // Placed from the right edge: at a width of 375 it runs from 215 to 365. The two time labels
    // end at 10 + 80 + 50 = 140, so the three stay apart on screens wider than 300.
    m_finishCountLabel = new Label(QRectF(width - 150 - kHomeworkCellMargin, 10, 150, 20));
    m_finishCountLabel->setFont(QVLook::captionFont());
    m_finishCountLabel->setTextColor(QVLook::tintColor());
    m_finishCountLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_finishCountLabel);

    // The height is only a starting value; each fill measures the text and sets it anew.
    m_contentLabel = new Label(QRectF(kHomeworkCellMargin, QVHomeworkList::kTextTop,
                                      width - 2 * kHomeworkCellMargin, QVHomeworkList::kMinimumTextHeight));
    m_contentLabel->setFont(QVLook::bodyFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentView()->addSubview(m_contentLabel);

    // A square whose top of 0 is provisional until a fill puts it under the text. Filling the
    // square lets a picture that is not square spill over its edges, which is why clipping is on
    // as well.
    m_courseImageView = new QVPreviewImageView(
        QRectF(kHomeworkCellMargin, 0, QVHomeworkList::kPictureHeight, QVHomeworkList::kPictureHeight));
    m_courseImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_courseImageView->setClipsToBounds(true);
    contentView()->addSubview(m_courseImageView);

    m_bottomToolView = new View(QRectF(0, 0, width, QVHomeworkList::kToolBarHeight));
    m_bottomToolView->setBackgroundColor(Qt::white);
    contentView()->addSubview(m_bottomToolView);
    m_finishButton =
        homeworkCellToolButton(QRectF(0, 0, width / 2, QVHomeworkList::kToolBarHeight), kFinishTag);
    m_commentButton =
        homeworkCellToolButton(QRectF(width / 2, 0, width / 2, QVHomeworkList::kToolBarHeight), kCommentTag);
    m_commentButton->setImage(Image::named(QStringLiteral("homework_comment_tip")));
    // Both buttons share one handler, and the tag tells them apart. The lambda copies the button
    // pointer, so each target keeps its own button after the loop moves on.
    for (Button *button : {m_finishButton, m_commentButton}) {
        m_bottomToolView->addSubview(button);
        button->addTarget(
            this, [this, button] { toolButtonPressed(button); }, Control::TouchUpInside);
    }
    // Added after the buttons so that it lies over the edge where they meet, at 187.5 on a screen
    // 375 wide.
    auto *divider = QVUserToolView::createLine216WithFrame(QRectF(width / 2, 8, 0.5, 16));
    m_bottomToolView->addSubview(divider);
}

QVHomeworkCell::~QVHomeworkCell() = default;

// Held weakly, so it turns null if the controller is deleted first. Setting it does not touch the
// picture; the next fill hands it on.
void QVHomeworkCell::setPViewController(ZRMyViewController *controller)
{
    m_pViewController = controller;
}

// Every call adds a new pair of lines, and a fill does not remove them. The lower one starts at
// 31.5 and is 0.5 thick, so it ends at 32; that number does not follow kToolBarHeight and has to
// be changed along with it.
void QVHomeworkCell::addToolLine()
{
    const qreal width = Window::keyScreenSize().width();
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 31.5, width, 0.5)));
}

// A reused row still holds the previous record's state, so whatever depends on the record is set
// again here, including the hidden state of the picture.
void QVHomeworkCell::setViewWithNewsInfo(const QVariantMap &info, bool isDetail, bool isFinshed)
{
    m_info = info;
    const double created = VariantValue::doubleValue(info.value(QStringLiteral("createTime")));
    m_timeLabel->setText(TimeSeparate::timeMYDWithTimeIntervalSince1970(created));
    m_timeMHLabel->setText(TimeSeparate::timeHMWithTimeIntervalSince1970(created));
    m_finishCountLabel->setText(QVHomeworkList::finishCountText(info));

    const QString text = VariantValue::textValue(info.value(QStringLiteral("description")));
    m_contentLabel->setText(text);
    // The list cuts a long text to three lines and says so with an ellipsis; the detail gives the text
    // all the lines it needs, so an ellipsis there would be a fault, not a cut.
    m_contentLabel->setLineBreakMode(isDetail ? Label::LineBreakMode::CharWrap
                                              : Label::LineBreakMode::TruncateTail);
    // Measured with the label's own font and width, so the height fits what the label draws.
    // isDetail goes in too, since it decides whether the text may be cut.
    QRectF frame = m_contentLabel->frame();
    const qreal height = QVHomeworkList::textHeight(text, m_contentLabel->font(), frame.width(), isDetail);
    frame.setHeight(height);
    m_contentLabel->setFrame(frame);
    // Running top edge of the next view. A text shorter than kMinimumTextHeight, even an empty
    // one, still takes up that minimum, although the label's own frame keeps the measured height.
    qreal top = frame.y() + qMax(height, QVHomeworkList::kMinimumTextHeight) + QVHomeworkList::kSpacing;

    // Without a picture the view is hidden and top stays as it is, so the tool bar moves up
    // directly under the text.
    if (VariantValue::integerValue(info.value(QStringLiteral("pic"))) != 0) {
        const QString url =
            QVHomeworkList::pictureUrl(QVConfigrationTool::schoolRoot(), QVUserTool::currentSchoolId(), info);
        m_courseImageView->setUrl(url);
        m_courseImageView->setPreUrl(url);
        m_courseImageView->setPViewController(
            m_pViewController ? m_pViewController->currentTopViewController() : nullptr);
        m_courseImageView->setHidden(false);
        // moveTop keeps the size, where setTop would stretch the square. For a QRectF, bottom() is
        // exactly y plus height, so the spacing is added without a correction.
        QRectF pictureFrame = m_courseImageView->frame();
        pictureFrame.moveTop(top);
        m_courseImageView->setFrame(pictureFrame);
        top = pictureFrame.bottom() + QVHomeworkList::kSpacing;
    } else {
        m_courseImageView->setHidden(true);
    }
    QRectF toolFrame = m_bottomToolView->frame();
    toolFrame.moveTop(top);
    m_bottomToolView->setFrame(toolFrame);

    // The finish button's title and image depend on the record, the kind of user signed in and the
    // caller's isFinshed flag.
    const QVHomeworkList::FinishButton finish =
        QVHomeworkList::finishButton(info, QVUserTool::currentUserType(), isFinshed);
    m_finishButton->setTitle(finish.title);
    m_finishButton->setImage(Image::named(finish.image));
    m_commentButton->setTitle(QVHomeworkList::commentButtonTitle(info));
}

// The user type is read at the moment of the press, but the record is the one from the last fill.
// Without a delegate the press is dropped. The delegate is a plain pointer, so its owner must
// clear it or outlive the row.
void QVHomeworkCell::toolButtonPressed(Button *button)
{
    const bool isSubmitWork =
        QVHomeworkList::isSubmitWork(button->tag(), QVUserTool::currentUserType(), m_info);
    if (m_delegate)
        m_delegate->homeworkCell(this, button->tag(), isSubmitWork);
}
