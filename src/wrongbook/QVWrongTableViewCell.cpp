/*
 * Builds the fixed parts of a row once in the constructor and refills them for each question in
 * setViewWithInfo. Positions below the header come from layoutWithInfo, which also supplies the
 * height through cellHeightWithInfo, so the reported height and the placed views agree as long as
 * both use the same width. Picture views are the exception to reuse: they are thrown away and
 * created again on each fill. The right tool button is set apart from the fill by
 * setRightButtonWithState, whose state also decides what a tap reports. Button taps all pass
 * through report() to the delegate.
 */
#include "wrongbook/QVWrongTableViewCell.h"

#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/QVUserToolView.h"
#include "wrongbook/QVWrongTableViewCellDelegate.h"

using namespace platform::ui;

namespace {
constexpr qreal kWrongRowMargin = 12;
constexpr qreal kWrongTopButtonWidth = 68;

// Used both for measuring and for filling the labels, so a text is converted the same way in each.
// A missing key reaches textValue as an invalid QVariant.
QString wrongRowText(const QVariantMap &info, const char *key)
{
    return VariantValue::textValue(info.value(QString::fromLatin1(key)));
}

// The label comes back without a parent; the constructor hands each one to the content view.
Label *wrongRowLabel(const QRectF &frame, const QFont &font, const QColor &color)
{
    auto *label = new Label(frame);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}
} // namespace

QVWrongTableViewCell::QVWrongTableViewCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    // Taken once and reused for every fill. cellHeightWithInfo reads the screen width afresh, so
    // the two match only while that width stays the same.
    m_width = Window::keyScreenSize().width();
    const qreal width = m_width;
    View *content = contentView();
    m_leftColorView = new View(QRectF(0, 8, 4, 30));
    content->addSubview(m_leftColorView);
    m_questionTitleLabel = wrongRowLabel(QRectF(kWrongRowMargin, 5, width - 140, 20), QVLook::textFont(true),
                                         QVLook::titleTextColor());
    content->addSubview(m_questionTitleLabel);
    m_timeLabel = wrongRowLabel(QRectF(kWrongRowMargin, 25, width - 140, 16), QVLook::captionFont(),
                                QVLook::mutedColor());
    content->addSubview(m_timeLabel);
    // The header is laid out from the right edge. At width 375 the switch button covers 299 to
    // 367, this badge 257 to 297, and the title and time end at 12 + 235 = 247, so none of them
    // overlap.
    m_typicalSignView = wrongRowLabel(QRectF(width - kWrongTopButtonWidth - 50, 12, 40, 20),
                                      QVLook::captionFont(), Qt::white);
    m_typicalSignView->setText(QStringLiteral("典型"));
    m_typicalSignView->setTextAlignment(Qt::AlignCenter);
    m_typicalSignView->setBackgroundColor(QColor(251, 141, 140));
    m_typicalSignView->setCornerRadius(3);
    m_typicalSignView->setClipsToBounds(true);
    content->addSubview(m_typicalSignView);
    m_topButton = new Button(QRectF(width - kWrongTopButtonWidth - 8, 10, kWrongTopButtonWidth, 24));
    m_topButton->titleLabel()->setFont(QVLook::captionFont());
    m_topButton->setTitleColor(QVLook::tintColor());
    m_topButton->setBorderColor(QVLook::tintColor());
    m_topButton->setBorderWidth(0.5);
    m_topButton->setCornerRadius(3);
    m_topButton->setClipsToBounds(true);
    m_topButton->addTarget(
        this, [this] { topButtonPressed(); }, Control::TouchUpInside);
    // Stays hidden until setTypicalSwitchShown(true) is called.
    m_topButton->setHidden(true);
    content->addSubview(m_topButton);

    m_questionTipLabel = wrongRowLabel(QRectF(kWrongRowMargin, kTextTop, kTextLeft - kWrongRowMargin, 18),
                                       textFont(), QVLook::mutedColor());
    m_questionTipLabel->setText(QStringLiteral("题目："));
    content->addSubview(m_questionTipLabel);
    // The height of 0 is a placeholder that setViewWithInfo replaces. The width, width - 70, and
    // the character wrapping must match what layoutWithInfo measures with; if they differ, the
    // text breaks into other lines than were counted and gets cut off or leaves a gap.
    m_questionContentLabel =
        wrongRowLabel(QRectF(kTextLeft, kTextTop, width - 70, 0), textFont(), QVLook::titleTextColor());
    m_questionContentLabel->setNumberOfLines(0);
    m_questionContentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_questionContentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    content->addSubview(m_questionContentLabel);
    m_answerTipLabel = wrongRowLabel(QRectF(kWrongRowMargin, kTextTop, kTextLeft - kWrongRowMargin, 18),
                                     textFont(), QVLook::mutedColor());
    m_answerTipLabel->setText(QStringLiteral("答案："));
    content->addSubview(m_answerTipLabel);
    m_answerContentLabel =
        wrongRowLabel(QRectF(kTextLeft, kTextTop, width - 70, 0), textFont(), QVLook::titleTextColor());
    m_answerContentLabel->setNumberOfLines(0);
    m_answerContentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_answerContentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    content->addSubview(m_answerContentLabel);

    // The buttons are placed relative to this bar, so setViewWithInfo can move the pair by
    // changing the bar's y alone.
    m_bottomToolView = new View(QRectF(0, 0, width, kToolHeight));
    m_wrongCommentButton = new Button(QRectF(0, 0, width / 2, kToolHeight));
    m_toolRightButton = new Button(QRectF(width / 2, 0, width / 2, kToolHeight));
    for (Button *button : {m_wrongCommentButton, m_toolRightButton}) {
        button->titleLabel()->setFont(QVLook::captionFont());
        button->setTitleColor(QVLook::mutedColor());
        m_bottomToolView->addSubview(button);
    }
    m_wrongCommentButton->setImage(Image::named(QStringLiteral("wrong_comment_icon")));
    m_wrongCommentButton->addTarget(
        this, [this] { commentButtonPressed(); }, Control::TouchUpInside);
    m_toolRightButton->addTarget(
        this, [this] { toolRightButtonPressed(); }, Control::TouchUpInside);
    content->addSubview(m_bottomToolView);
}

// One font for both labels and measuring; a label given another font would no longer fit its
// measured height.
QFont QVWrongTableViewCell::textFont()
{
    return QVLook::bodyFont();
}

// Walks y down the row: question, optional picture, answer, optional picture, tool bar. With a
// question 20 high, an answer 40 high and no pictures, answerY is kTextTop + 30 and toolY is
// kTextTop + 80. A question picture pushes everything after it down by kPictureStep. A picture's y
// is assigned only when that picture exists, and setViewWithInfo takes a value below 0 to mean
// there is none.
QVWrongTableViewCell::Layout QVWrongTableViewCell::layoutWithInfo(const QVariantMap &info, bool showTool,
                                                                  qreal width)
{
    const QVTextMeasurer measurer = QVTextMeasurer::current();
    const qreal textWidth = width - 70;
    Layout layout;
    qreal y = kTextTop;
    layout.questionHeight = measurer.heightOfText(wrongRowText(info, "question"), textFont(), textWidth,
                                                  QVTextMeasurer::Wrap::Characters);
    y += layout.questionHeight + 10;
    if (QVWrongBookTool::hasPicture(info, false)) {
        layout.questionPictureY = y;
        y += kPictureStep;
    }
    layout.answerY = y;
    layout.answerHeight = measurer.heightOfText(wrongRowText(info, "answer"), textFont(), textWidth,
                                                QVTextMeasurer::Wrap::Characters);
    y += layout.answerHeight + 10;
    if (QVWrongBookTool::hasPicture(info, true)) {
        layout.answerPictureY = y;
        y += kPictureStep;
    }
    layout.toolY = y;
    // toolY is filled in either way, but without the tool bar the row ends right there.
    layout.height = y + (showTool ? kToolHeight : 0);
    return layout;
}

// Static, so a row's height can be worked out without a cell. showTool must be the value later
// given to setViewWithInfo, or the row is off by kToolHeight.
qreal QVWrongTableViewCell::cellHeightWithInfo(const QVariantMap &info, bool showTool)
{
    return layoutWithInfo(info, showTool, Window::keyScreenSize().width()).height;
}

void QVWrongTableViewCell::setPViewController(ViewController *controller)
{
    m_pViewController = controller;
}

void QVWrongTableViewCell::setTypicalSwitchShown(bool shown)
{
    // Kept as well as applied, because setViewWithInfo sets the button's visibility again on each
    // fill.
    m_typicalSwitchShown = shown;
    m_topButton->setHidden(!shown);
}

// Finds the current picture by its tag instead of a stored pointer. The result is null when the
// row has no such picture, since qobject_cast passes null through.
QVPreviewImageView *QVWrongTableViewCell::pictureView(bool answer) const
{
    return qobject_cast<QVPreviewImageView *>(
        contentView()->viewWithTag(answer ? kAnswerPictureTag : kQuestionPictureTag));
}

// Safe order for a reused cell: old pictures go first, then the new layout is computed and
// applied. The right tool button is not touched here, so the caller has to follow up with
// setRightButtonWithState for each row.
void QVWrongTableViewCell::setViewWithInfo(const QVariantMap &info, int row, bool showTool)
{
    m_cellInfo = info;
    for (bool answer : {false, true})
        if (QVPreviewImageView *old = pictureView(answer)) {
            // With the tag cleared, pictureView() can no longer match the outgoing view in place
            // of the one about to be added.
            old->setTag(0);
            old->removeFromSuperview();
        }
    const qreal width = m_width;
    const QColor color = QVUserTool::color4InLeftCellWithTag(row);
    m_leftColorView->setBackgroundColor(color);
    m_questionTitleLabel->setTextColor(color);
    m_questionTitleLabel->setText(wrongRowText(info, "examName"));
    m_timeLabel->setText(TimeSeparate::timeAllWithTimeIntervalSince1970(
        VariantValue::doubleValue(info.value(QStringLiteral("updateTime")))));

    const Layout layout = layoutWithInfo(info, showTool, width);
    const QRectF question = m_questionContentLabel->frame();
    // Only the height changes; x and width stay as the constructor set them, which keeps the width
    // equal to the measured one.
    m_questionContentLabel->setFrame(QRectF(question.x(), kTextTop, question.width(), layout.questionHeight));
    m_questionContentLabel->setText(wrongRowText(info, "question"));
    // The tag set here is what the next fill uses to find and remove this view. The large
    // picture's address is derived from the same path as the small one, so the two cannot point at
    // different pictures.
    const auto addPicture = [this, &info, width](bool answer, qreal y) {
        auto *picture = new QVPreviewImageView(QRectF(kTextLeft, y, width - 70, kPictureHeight));
        picture->setTag(answer ? kAnswerPictureTag : kQuestionPictureTag);
        picture->setClipsToBounds(true);
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        const QString url = QVWrongBookTool::picturePath(info, answer);
        picture->setUrl(url);
        picture->setPreUrl(QVWrongBookTool::largePicture(url));
        picture->setPViewController(m_pViewController);
        contentView()->addSubview(picture);
    };
    if (layout.questionPictureY >= 0)
        addPicture(false, layout.questionPictureY);
    const QRectF answer = m_answerContentLabel->frame();
    m_answerContentLabel->setFrame(QRectF(answer.x(), layout.answerY, answer.width(), layout.answerHeight));
    m_answerContentLabel->setText(wrongRowText(info, "answer"));
    const QRectF tip = m_answerTipLabel->frame();
    // The answer caption follows its text down the row. The question caption needs no such step
    // because the question always starts at kTextTop.
    m_answerTipLabel->setFrame(QRectF(tip.x(), layout.answerY, tip.width(), tip.height()));
    if (layout.answerPictureY >= 0)
        addPicture(true, layout.answerPictureY);

    m_bottomToolView->setHidden(!showTool);
    m_bottomToolView->setFrame(QRectF(0, layout.toolY, width, kToolHeight));
    if (showTool)
        m_wrongCommentButton->setTitle(QStringLiteral("评论（%1）").arg(wrongRowText(info, "commentCount")));
    const bool typical = QVWrongBookTool::isTypical(info);
    m_typicalSignView->setHidden(!typical);
    m_topButton->setTitle(typical ? QStringLiteral("取消典型") : QStringLiteral("设为典型"));
    // Applies the stored switch setting, independent of whether the question is typical; that only
    // decides the badge and the button's title.
    m_topButton->setHidden(!m_typicalSwitchShown);
}

// Call after setViewWithInfo: for a nonzero state the title is read from m_cellInfo, which would
// otherwise still hold the previous row's creator. State 0 offers deletion, and any other value
// shows the creator's name.
void QVWrongTableViewCell::setRightButtonWithState(int state)
{
    m_cellState = state;
    if (state == 0) {
        m_toolRightButton->setImage(Image::named(QStringLiteral("wrong_delete")));
        m_toolRightButton->setTitle(QStringLiteral("删除"));
    } else {
        m_toolRightButton->setImage(Image::named(QStringLiteral("wrong_user")));
        m_toolRightButton->setTitle(wrongRowText(m_cellInfo, "createUserName"));
    }
}

// Adds three new lines on each call, and refilling the row does not remove them, so call it once
// per cell. The lower line spans 34.5 to 35, and the divider runs from 3 to 32 at the middle,
// where the two buttons meet.
void QVWrongTableViewCell::addBottomLine()
{
    const qreal width = m_width;
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 34.5, width, 0.5)));
    m_bottomToolView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(width / 2, 3, 0.5, 29)));
}

// Without a delegate the tap is silently dropped.
void QVWrongTableViewCell::report(int operation)
{
    if (m_delegate)
        m_delegate->wrongTableViewCell(this, operation);
}

void QVWrongTableViewCell::commentButtonPressed()
{
    report(QVWrongTableViewCellDelegate::kOpenDetail);
}

void QVWrongTableViewCell::toolRightButtonPressed()
{
    // The operation follows from the state last set: 0 reports 1 and 1 reports 2. A change to the
    // state values therefore also changes what the delegate receives.
    report(m_cellState + 1);
}

void QVWrongTableViewCell::topButtonPressed()
{
    report(QVWrongTableViewCellDelegate::kTypicalSwitch);
}
