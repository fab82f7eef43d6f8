/*
 * Runs the chat input bar: a text field that grows with its content, a hold-to-record button in
 * the same place, and room below for a panel or the keyboard. Every height change keeps the view's
 * lower edge fixed and moves the upper one, then reports the whole height to the delegate. Text
 * changes go through relayoutText, room below through willShowBottomHeight. The selected states of
 * the three small buttons are the mode itself: the style button's state decides whether text()
 * means the field or the put-away draft. The active panel pointer says which panel holds the room.
 */
#include "chatViews/QVMessageToolBar.h"

#include <cmath>

#include <QTextEdit>

#include "chatViews/QVFaceView.h"
#include "chatViews/QVMessageToolBarDelegate.h"
#include "chatViews/QVRecordView.h"
#include "core/QVLocalizedStrings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

using namespace platform::ui;

namespace {
const QColor kToolBarPanelGrey(240, 242, 247);
const QColor kToolBarRecordTitle(80, 80, 80);
const QColor kToolBarFieldBorder(204, 204, 204);
constexpr qreal kToolBarNaviBarHeight = 64;
constexpr qreal kToolBarTabHeight = 44;
// Stands in for the window's height when the record view is made while the bar is in no window.
constexpr qreal kToolBarFallbackScreenHeight = 667;
constexpr qreal kToolBarTextSize = 16;

QString toolBarText(const char *key)
{
    return QVLocalizedStrings::text(QLatin1String(key));
}

// All three small buttons show the keyboard picture while selected, since another press leads back
// to typing. The tag is what buttonAction switches on. The flexible top margin keeps the button at
// the bar's lower edge as the text field grows.
Button *toolBarSmallButton(const QRectF &frame, int tag, const char *normal, const char *highlighted,
                           QWidget *parent)
{
    auto *button = new Button(frame, parent);
    button->setTag(tag);
    button->setImage(Image::named(QLatin1String(normal)));
    if (highlighted)
        button->setImage(Image::named(QLatin1String(highlighted)), Control::StateHighlighted);
    button->setImage(Image::named(QStringLiteral("chatBar_keyboard")), Control::StateSelected);
    button->setAutoresizingMask(View::FlexibleTopMargin);
    return button;
}
} // namespace

// A frame lower than the default height is raised to it, so the bar row fits from the start.
QVMessageToolBar::QVMessageToolBar(const QRectF &frame, QWidget *parent)
    : View(QRectF(frame.topLeft(), QSizeF(frame.width(), qMax(frame.height(), kDefaultHeight))), parent)
{
    m_backgroundImageView = new ImageView(QRectF(0, 0, width(), height()), this);
    m_backgroundImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_backgroundImageView->setBackgroundColor(Qt::transparent);
    m_backgroundImageView->setImage(
        Image::stretchable(Image::named(QStringLiteral("messageToolbarBg")), 0, 10));

    m_toolbarView = new View(QRectF(0, 0, width(), kDefaultHeight), this);
    m_toolbarView->setBackgroundColor(Qt::transparent);
    m_toolbarBackgroundImageView = new ImageView(m_toolbarView->bounds(), m_toolbarView);
    m_toolbarBackgroundImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_toolbarBackgroundImageView->setBackgroundColor(Qt::transparent);
    setupSubviews();

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    const auto keyboard = [this](const platform::Notification &notification) {
        // Keyboard notices that name another window, or that come while the bar is in no window,
        // are ignored.
        if (!window() || notification.object.value<QObject *>() != window())
            return;
        const QVariantMap info = notification.userInfo;
        willShowKeyboardFromFrame(info.value(QLatin1String(kKeyboardFrameBeginUserInfoKey)).toRectF(),
                                  info.value(QLatin1String(kKeyboardFrameEndUserInfoKey)).toRectF());
    };
    center.addObserver(this, QLatin1String(kKeyboardWillShowNotification), keyboard);
    center.addObserver(this, QLatin1String(kKeyboardWillHideNotification), keyboard);
}

QVMessageToolBar::~QVMessageToolBar()
{
    // The observers capture this object, so they have to go before it does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The record view lives outside the toolbar while it is shown.
    delete m_recordView.data();
}

// The text field and the record button share one frame, and showVoiceInput shows exactly one of
// them. Only the field stretches with the bar; the record button keeps its height at the lower
// edge.
void QVMessageToolBar::setupSubviews()
{
    const qreal w = width();
    const QRectF switchFrame(kHorizontalPadding, kVerticalPadding, kButtonSide, kButtonSide);
    m_styleChangeButton =
        toolBarSmallButton(switchFrame, StyleChangeTag, "chatBar_record", nullptr, m_toolbarView);
    m_moreButton = toolBarSmallButton(
        QRectF(w - kHorizontalPadding - kButtonSide, kVerticalPadding, kButtonSide, kButtonSide), MoreTag,
        "chatBar_more", "chatBar_moreSelected", m_toolbarView);
    m_moreButton->setAutoresizingMask(View::FlexibleTopMargin | View::FlexibleLeftMargin);
    m_faceButton = toolBarSmallButton(QRectF(m_moreButton->frame().x() - kButtonSide - kHorizontalPadding,
                                             kVerticalPadding, kButtonSide, kButtonSide),
                                      FaceTag, "chatBar_face", "chatBar_faceSelected", m_toolbarView);
    m_faceButton->setAutoresizingMask(View::FlexibleTopMargin | View::FlexibleLeftMargin);
    for (Button *button : {m_styleChangeButton, m_faceButton, m_moreButton})
        button->addTarget(
            this, [this, button] { buttonAction(button); }, Control::TouchUpInside);

    const QRectF fieldFrame(switchFrame.right() + 6, kVerticalPadding, w - 148, kButtonSide);
    m_inputTextView = new TextView(fieldFrame, m_toolbarView);
    m_inputTextView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_inputTextView->setFont(Label::systemFont(kToolBarTextSize));
    m_inputTextView->setTextContainerInset(EdgeInsets{6, 0, 6, 0});
    m_inputTextView->setPlaceholder(toolBarText("message.toolBar.inputPlaceHolder"));
    m_inputTextView->setReturnKeyType(ReturnKeyType::Send);
    m_inputTextView->setBackgroundColor(Qt::white);
    m_inputTextView->setBorderColor(kToolBarFieldBorder);
    m_inputTextView->setBorderWidth(0.65);
    m_inputTextView->setCornerRadius(6);
    m_inputTextView->setShouldChangeText(
        [this](const TextRange &, const QString &replacement) { return shouldChangeText(replacement); });
    connect(m_inputTextView, &TextView::textDidChange, this, [this] { relayoutText(); });
    connect(m_inputTextView, &TextView::didBeginEditing, this, [this] { textViewDidBeginEditing(); });

    m_recordButton = new Button(fieldFrame, m_toolbarView);
    m_recordButton->setAutoresizingMask(View::FlexibleTopMargin);
    m_recordButton->titleLabel()->setFont(Label::systemFont(15));
    m_recordButton->setTitleColor(kToolBarRecordTitle);
    m_recordButton->setTitle(toolBarText("message.toolBar.record.touch"));
    m_recordButton->setTitle(toolBarText("message.toolBar.record.send"), Control::StateHighlighted);
    const QImage recordBg = Image::stretchable(Image::named(QStringLiteral("chatBar_recordBg")), 10, 10);
    const QImage recordSelectedBg =
        Image::stretchable(Image::named(QStringLiteral("chatBar_recordSelectedBg")), 10, 10);
    m_recordButton->setBackgroundImage(recordBg);
    m_recordButton->setBackgroundImage(recordSelectedBg, Control::StateHighlighted);
    m_recordButton->setHidden(true);
    m_recordButton->addTarget(
        this, [this] { recordTouchDown(); }, Control::TouchDown);
    m_recordButton->addTarget(
        this, [this] { recordTouchUp(true); }, Control::TouchUpInside);
    m_recordButton->addTarget(
        this, [this] { recordTouchUp(false); }, Control::TouchUpOutside);
    // Dragging in and out of the held button is read from its state changes; the three touch
    // actions above cover only press and release.
    connect(m_recordButton, &Control::stateChanged, this, [this] { recordButtonStateChanged(); });

    auto *more = new View(QRectF(0, kDefaultHeight, w, 80), this);
    more->setBackgroundColor(kToolBarPanelGrey);
    setMoreView(more);
    m_faceView = new QVFaceView(QRectF(0, kDefaultHeight, w, kFaceViewHeight), this);
    m_faceView->setBackgroundColor(kToolBarPanelGrey);
    m_faceView->setAutoresizingMask(View::FlexibleTopMargin);
    m_faceView->setDelegate(this);
    m_faceView->setHidden(true);

    // The empty field's measure, within the field's bounds.
    m_previousTextViewContentHeight = qBound(kMinTextHeight, getTextViewContentH(), m_maxTextInputViewHeight);
}

// Takes ownership: the panel becomes a child of the toolbar and the one it replaces is deleted
// later. Passing the current panel returns early, as it would otherwise be deleted as the old one.
// If the old panel is open, the new one takes over its room first; null closes that room.
void QVMessageToolBar::setMoreView(View *moreView)
{
    if (moreView == m_moreView)
        return;
    View *old = m_moreView;
    m_moreView = moreView;
    if (m_moreView) {
        m_moreView->setParent(this);
        m_moreView->setAutoresizingMask(m_moreView->autoresizingMask() | View::FlexibleTopMargin);
        m_moreView->setHidden(m_activityButtomView != m_moreView);
    }
    if (old) {
        if (m_activityButtomView == old)
            willShowBottomView(m_moreView);
        old->deleteLater();
    }
}

// Made on first use and sized then: in a window 667 high it starts at 64 and is 667 - 64 - 44 =
// 559 high. A later change of the window's size does not alter it.
QVRecordView *QVMessageToolBar::recordView()
{
    if (!m_recordView) {
        const qreal screenHeight =
            window() && window() != this ? window()->height() : kToolBarFallbackScreenHeight;
        const qreal screenWidth = window() && window() != this ? window()->width() : width();
        auto *view = new QVRecordView(QRectF(0, kToolBarNaviBarHeight, screenWidth,
                                             screenHeight - kToolBarNaviBarHeight - kToolBarTabHeight));
        view->setOwnedOutsideTree(true);
        m_recordView = view;
    }
    return m_recordView;
}

bool QVMessageToolBar::isVoiceMode() const
{
    return m_styleChangeButton->isSelected();
}

// Only stores the limit, never above kMaxTextHeight; the bar follows at the next relayout.
void QVMessageToolBar::setMaxTextInputViewHeight(qreal height)
{
    m_maxTextInputViewHeight = qMin(height, kMaxTextHeight);
}

QString QVMessageToolBar::text() const
{
    return isVoiceMode() ? m_voiceDraft : m_inputTextView->text();
}

// In voice mode the text goes to the draft and the bar keeps its height; the field receives it
// when restoreDraft runs.
void QVMessageToolBar::setText(const QString &text)
{
    if (isVoiceMode()) {
        m_voiceDraft = text;
        return;
    }
    m_inputTextView->setText(text);
    relayoutText();
}

// The height of the input row alone, without the room for a panel or the keyboard.
qreal QVMessageToolBar::barHeight() const
{
    return m_toolbarView->height();
}

// ----- buttons

void QVMessageToolBar::buttonAction(Button *button)
{
    // The pressed button flips first, so isVoiceMode() already gives the new mode in the cases
    // below. That is why they use the field and m_voiceDraft directly: text() would return the old
    // draft here, not what the user typed.
    const bool selected = !button->isSelected();
    button->setSelected(selected);
    switch (button->tag()) {
    case StyleChangeTag:
        if (selected) {
            m_faceButton->setSelected(false);
            m_moreButton->setSelected(false);
            willShowBottomView(nullptr);
            // The draft waits out of sight until the text field comes back.
            m_voiceDraft = m_inputTextView->text();
            m_inputTextView->setText(QString());
            // With the field empty, the bar shrinks back to its lowest height for the record
            // button.
            relayoutText();
            stopEditing();
        } else {
            restoreDraft();
            startEditing();
        }
        showVoiceInput(selected);
        if (m_delegate)
            m_delegate->didStyleChangeToRecord(selected);
        break;
    case FaceTag:
    case MoreTag: {
        Button *other = button == m_faceButton ? m_moreButton : m_faceButton;
        View *panel = button == m_faceButton ? static_cast<View *>(m_faceView) : m_moreView;
        if (selected) {
            other->setSelected(false);
            // Coming from voice mode, the draft returns to the field. Otherwise the keyboard is
            // dismissed, and this comes before the panel opens: a hide notice handled afterwards
            // would set the room to 0 under the open panel.
            if (m_styleChangeButton->isSelected()) {
                m_styleChangeButton->setSelected(false);
                restoreDraft();
            } else {
                stopEditing();
            }
            willShowBottomView(panel);
            showVoiceInput(false);
        } else if (button == m_moreButton) {
            // Pressing the selected button again trades its panel for the keyboard.
            m_styleChangeButton->setSelected(false);
            startEditing();
        } else if (!m_styleChangeButton->isSelected()) {
            startEditing();
        } else {
            willShowBottomView(nullptr);
        }
        break;
    }
    default:
        break;
    }
}

void QVMessageToolBar::showVoiceInput(bool voice)
{
    m_recordButton->setHidden(!voice);
    m_inputTextView->setHidden(voice);
}

// An empty draft leaves the field alone. Clearing the draft after use keeps old text from being
// put back a second time.
void QVMessageToolBar::restoreDraft()
{
    if (m_voiceDraft.isEmpty())
        return;
    m_inputTextView->setText(m_voiceDraft);
    m_voiceDraft.clear();
    relayoutText();
}

void QVMessageToolBar::startEditing()
{
    m_inputTextView->becomeFirstResponder();
    // Without a keyboard rising (no active window) the panel still gives way to the text field.
    if (!m_inputTextView->isFirstResponder())
        willShowBottomView(nullptr);
}

void QVMessageToolBar::stopEditing()
{
    m_inputTextView->resignFirstResponder();
}

// Voice mode survives this, as only the face and more buttons are reset. With no panel active the
// last call does nothing, and the keyboard's room is given back by its own hide notice.
void QVMessageToolBar::endEditing(bool)
{
    Keyboard::endEditing(this);
    m_faceButton->setSelected(false);
    m_moreButton->setSelected(false);
    willShowBottomView(nullptr);
}

// ----- the text field

void QVMessageToolBar::textViewDidBeginEditing()
{
    // The delegate is called on both sides of the button reset, so during the first call the
    // buttons still show the earlier mode.
    if (m_delegate)
        m_delegate->inputTextViewWillBeginEditing(this);
    m_faceButton->setSelected(false);
    m_styleChangeButton->setSelected(false);
    m_moreButton->setSelected(false);
    if (m_delegate)
        m_delegate->inputTextViewDidBeginEditing(this);
}

bool QVMessageToolBar::shouldChangeText(const QString &replacement)
{
    // The whole replacement is compared, so only a lone line feed counts as the return key.
    if (replacement != QLatin1String("\n"))
        return true;
    // The return key sends; no newline ever enters the field.
    if (m_delegate)
        m_delegate->didSendText(m_inputTextView->text());
    // The field is cleared even without a delegate, and empty text is passed on too; sendFace
    // differs on both points.
    m_inputTextView->setText(QString());
    relayoutText();
    return false;
}

// Can be called after any text change, as an unchanged height ends in an early return without a
// report.
void QVMessageToolBar::relayoutText()
{
    willShowInputTextViewToHeight(getTextViewContentH());
}

// Measures at the field's present width with practically unlimited height, so the text alone
// decides. Rounding up, as from 36.2 to 37, keeps the last line from being cut.
qreal QVMessageToolBar::getTextViewContentH() const
{
    return std::ceil(m_inputTextView->sizeThatFits(QSizeF(m_inputTextView->width(), 1e6)).height());
}

void QVMessageToolBar::willShowInputTextViewToHeight(qreal height)
{
    // The upper limit is applied last; content taller than it no longer makes the bar grow.
    height = qMin(qMax(height, kMinTextHeight), m_maxTextInputViewHeight);
    if (qFuzzyCompare(height, m_previousTextViewContentHeight))
        return;
    const qreal d = height - m_previousTextViewContentHeight;
    QRectF rect = frame();
    // QRectF::setY moves only the top edge. Growing from 36 to 55 gives d = 19, so a top at 600
    // goes to 581, the bottom stays, and the view is 19 higher.
    rect.setY(rect.y() - d);
    setFrame(rect);
    QRectF bar = m_toolbarView->frame();
    // The input row grows by the same amount, and the field follows through its flexible height.
    bar.setHeight(bar.height() + d);
    m_toolbarView->setFrame(bar);
    m_previousTextViewContentHeight = height;
    if (m_delegate)
        m_delegate->didChangeFrameToHeight(this->height());
}

// ----- room below the bar

void QVMessageToolBar::willShowBottomHeight(qreal height)
{
    // Puts the top where the bottom edge stays fixed. A bar 46 high at y = 621 that needs 80 below
    // gets a height of 126 and y = 621 + 46 - 126 = 541, and the bottom remains 667.
    const QRectF old = frame();
    const qreal target = barHeight() + height;
    // Already closed: no frame change and no report to the delegate.
    if (qFuzzyIsNull(height) && qFuzzyCompare(old.height(), barHeight()))
        return;
    // True for room of either kind, a panel or the keyboard.
    m_isShowButtomView = !qFuzzyIsNull(height);
    setFrame(QRectF(old.x(), old.y() + old.height() - target, old.width(), target));
    if (m_delegate)
        m_delegate->didChangeFrameToHeight(target);
}

void QVMessageToolBar::willShowBottomView(View *view)
{
    // The active panel is not opened twice, so whatever takes its room away must also reset
    // m_activityButtomView.
    if (view == m_activityButtomView)
        return;
    // Room is made in one step, so switching from one panel to another does not close the bar in
    // between. The new panel is placed at the row's current lower edge, which moves with the text
    // height, and only then is the old one hidden.
    willShowBottomHeight(view ? view->height() : 0);
    if (view) {
        view->setFrame(QRectF(0, m_toolbarView->frame().bottom(), view->width(), view->height()));
        view->setHidden(false);
        view->raise();
    }
    if (m_activityButtomView)
        m_activityButtomView->setHidden(true);
    m_activityButtomView = view;
}

void QVMessageToolBar::willShowKeyboardFromFrame(const QRectF &beginFrame, const QRectF &toFrame)
{
    // The frames are compared with the window's height, so they must use its coordinates. With a
    // height of 667, a keyboard going from y = 667 to 409 rises and gets 258 below the bar; one
    // ending at 667 leaves and gets 0. Any other move only adjusts the room to the new height.
    const qreal screenHeight = window() ? window()->height() : 0;
    if (qFuzzyCompare(beginFrame.y(), screenHeight)) {
        // The keyboard rises: it takes the place of any panel.
        willShowBottomHeight(toFrame.height());
        if (m_activityButtomView)
            m_activityButtomView->setHidden(true);
        // Without this reset, a later press for the same panel would be ignored by
        // willShowBottomView as already open.
        m_activityButtomView = nullptr;
    } else if (qFuzzyCompare(toFrame.y(), screenHeight)) {
        willShowBottomHeight(0);
    } else {
        willShowBottomHeight(toFrame.height());
    }
}

// ----- the emoji board

void QVMessageToolBar::selectedFacialView(const QString &face, bool isDelete)
{
    // Works at the end of the text, not at the cursor, and an empty face counts as delete. QString
    // counts UTF-16 units, so an emoji can take two: the board's two-unit faces are tried first,
    // then its one-unit ones. Any other surrogate pair is also removed whole, since half of one is
    // not a valid character. "ab" followed by U+1F604 has size 4 and becomes "ab".
    QString text = m_inputTextView->text();
    if (isDelete || face.isEmpty()) {
        if (text.size() >= 2 && m_faceView->stringIsFace(text.right(2)))
            text.chop(2);
        else if (!text.isEmpty() && m_faceView->stringIsFace(text.right(1)))
            text.chop(1);
        else if (text.size() >= 2 && text.back().isLowSurrogate() &&
                 text.at(text.size() - 2).isHighSurrogate())
            text.chop(2);
        else if (!text.isEmpty())
            text.chop(1);
    } else {
        text += face;
    }
    m_inputTextView->setText(text);
    relayoutText();
}

// Without text or a delegate nothing happens and the field keeps its content.
void QVMessageToolBar::sendFace()
{
    const QString text = m_inputTextView->text();
    if (text.isEmpty() || !m_delegate)
        return;
    m_delegate->didSendText(text);
    m_inputTextView->setText(QString());
    relayoutText();
}

// ----- the record button

void QVMessageToolBar::placeRecordView(bool onScreen)
{
    // Takes the view off its superview but keeps the pointer, so the next hold can use the same
    // record view.
    if (!onScreen && m_recordView && m_recordView->superview())
        m_recordView->removeFromSuperview();
}

void QVMessageToolBar::recordButtonStateChanged()
{
    // Only a hold that began counts; the press itself highlights the button before it is told.
    if (!m_recordHeld || !m_recordButton->isTracking())
        return;
    // Only a crossing of the button's edge is reported. Dragging out, moving on outside and coming
    // back gives one outside and one inside call.
    const bool inside = m_recordButton->isTouchInside();
    if (inside == m_recordTouchInside)
        return;
    m_recordTouchInside = inside;
    QVRecordView *view = recordView();
    if (inside) {
        view->recordButtonDragInside();
        if (m_delegate)
            m_delegate->didDragInsideAction(view);
    } else {
        view->recordButtonDragOutside();
        if (m_delegate)
            m_delegate->didDragOutsideAction(view);
    }
}

void QVMessageToolBar::recordTouchDown()
{
    m_recordHeld = true;
    // A hold starts inside, so the first crossing reported is the one out of the button.
    m_recordTouchInside = true;
    QVRecordView *view = recordView();
    view->recordButtonTouchDown();
    if (m_delegate)
        m_delegate->didStartRecordingVoiceAction(view);
}

void QVMessageToolBar::recordTouchUp(bool inside)
{
    // Cleared first, so state changes caused by the release are not taken for drags.
    m_recordHeld = false;
    QVRecordView *view = recordView();
    if (inside) {
        view->recordButtonTouchUpInside();
        if (m_delegate)
            m_delegate->didFinishRecoingVoiceAction(view);
    } else {
        // The recording is cancelled before the record view hears of the release.
        if (m_delegate)
            m_delegate->didCancelRecordingVoiceAction(view);
        view->recordButtonTouchUpOutside();
    }
    // Comes last, after both the record view and the delegate have handled the release.
    placeRecordView(false);
}

// Does nothing unless the button is being held. The record view gets the same call as for a normal
// release, while the delegate is told of a cancel and not of a finished recording.
void QVMessageToolBar::cancelTouchRecord()
{
    if (!m_recordButton->isTracking())
        return;
    QVRecordView *view = recordView();
    view->recordButtonTouchUpInside();
    if (m_delegate)
        m_delegate->didCancelRecordingVoiceAction(view);
    // Ends the touch without an up event, so nothing is finished or cancelled twice.
    m_recordHeld = false;
    m_recordButton->cancelTracking();
    placeRecordView(false);
}
