#pragma once

#include <QPointer>
#include <QString>

#include "chatViews/QVFaceDelegate.h"
#include "platform/ui/View.h"

class QVFaceView;
class QVMessageToolBarDelegate;
class QVRecordView;

namespace platform::ui {
class Button;
class ImageView;
class TextView;
} // namespace platform::ui

// The chat's input bar: a 46-point bar with a keyboard/voice switch, a text field that grows with its
// text (36 to 200 points), an emoji button and a "more" button; under the bar it makes room for the
// keyboard, which it follows, the emoji board or the more panel, keeping its bottom edge. In voice
// mode a press-to-talk button takes the text field's place and drives the record view. The bar sends
// nothing itself: texts, recording events and its height go to the delegate.
//
// The typed draft survives voice mode: switching to voice hides it and switching back (or opening a
// panel from voice mode) brings it back.
class QVMessageToolBar : public platform::ui::View, private QVFaceDelegate
{
    Q_OBJECT

public:
    enum ButtonTag { StyleChangeTag = 0, FaceTag = 1, MoreTag = 2 };

    static constexpr qreal kDefaultHeight = 46;
    static constexpr qreal kHorizontalPadding = 8;
    static constexpr qreal kVerticalPadding = 5;
    static constexpr qreal kButtonSide = 36;
    static constexpr qreal kMinTextHeight = 36;
    static constexpr qreal kMaxTextHeight = 200;
    static constexpr qreal kFaceViewHeight = 200;
    static qreal defaultHeight() { return kDefaultHeight; }

    explicit QVMessageToolBar(const QRectF &frame, QWidget *parent = nullptr);
    ~QVMessageToolBar() override;

    QVMessageToolBarDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVMessageToolBarDelegate *delegate) { m_delegate = delegate; }

    platform::ui::View *toolbarView() const { return m_toolbarView; }
    platform::ui::Button *styleChangeButton() const { return m_styleChangeButton; }
    platform::ui::Button *faceButton() const { return m_faceButton; }
    platform::ui::Button *moreButton() const { return m_moreButton; }
    platform::ui::Button *recordButton() const { return m_recordButton; }
    platform::ui::TextView *inputTextView() const { return m_inputTextView; }
    QVFaceView *faceView() const { return m_faceView; }
    platform::ui::View *moreView() const { return m_moreView; }
    // The toolbar takes the panel as its child in place of its own.
    void setMoreView(platform::ui::View *moreView);
    // Made on first use at (0, 64, screen width, screen height − 108) and kept for every recording.
    QVRecordView *recordView();
    // The panel shown under the bar now, if any.
    platform::ui::View *activityButtomView() const { return m_activityButtomView; }
    bool isShowButtomView() const { return m_isShowButtomView; }
    bool isVoiceMode() const;

    qreal maxTextInputViewHeight() const { return m_maxTextInputViewHeight; }
    // Never above 200.
    void setMaxTextInputViewHeight(qreal height);
    qreal previousTextViewContentHeight() const { return m_previousTextViewContentHeight; }

    // The text typed, and the draft kept while voice input shows.
    QString text() const;
    void setText(const QString &text);

    // A tap on one of the three small buttons.
    void buttonAction(platform::ui::Button *button);
    // Ends a hold of the record button as a cancel.
    void cancelTouchRecord();
    // Closes the keyboard and any panel; voice mode stays.
    void endEditing(bool force);

    // The text's height in the field now, rounded up to a whole point.
    qreal getTextViewContentH() const;
    // Lays the field out for a measured height: between 36 and the greatest height; the toolbar
    // grows upwards by the difference.
    void willShowInputTextViewToHeight(qreal height);
    // Room for `height` below the bar, keeping the toolbar's bottom edge.
    void willShowBottomHeight(qreal height);
    // Shows `view` under the bar (none closes the panel).
    void willShowBottomView(platform::ui::View *view);
    void willShowKeyboardFromFrame(const QRectF &beginFrame, const QRectF &toFrame);

    // QVFaceDelegate
    void selectedFacialView(const QString &face, bool isDelete) override;
    void sendFace() override;

private:
    void setupSubviews();
    void textViewDidBeginEditing();
    bool shouldChangeText(const QString &replacement);
    void relayoutText();
    void showVoiceInput(bool voice);
    void restoreDraft();
    void startEditing();
    void stopEditing();
    void placeRecordView(bool onScreen);
    void recordButtonStateChanged();
    void recordTouchDown();
    void recordTouchUp(bool inside);
    qreal barHeight() const;

    QVMessageToolBarDelegate *m_delegate = nullptr;
    platform::ui::ImageView *m_backgroundImageView = nullptr;
    platform::ui::View *m_toolbarView = nullptr;
    platform::ui::ImageView *m_toolbarBackgroundImageView = nullptr;
    platform::ui::Button *m_styleChangeButton = nullptr;
    platform::ui::Button *m_faceButton = nullptr;
    platform::ui::Button *m_moreButton = nullptr;
    platform::ui::Button *m_recordButton = nullptr;
    platform::ui::TextView *m_inputTextView = nullptr;
    QVFaceView *m_faceView = nullptr;
    platform::ui::View *m_moreView = nullptr;
    QPointer<QVRecordView> m_recordView;
    platform::ui::View *m_activityButtomView = nullptr;
    bool m_isShowButtomView = false;
    bool m_recordHeld = false;
    bool m_recordTouchInside = false;
    QString m_voiceDraft;
    qreal m_maxTextInputViewHeight = kMaxTextHeight;
    qreal m_previousTextViewContentHeight = kMinTextHeight;
};
