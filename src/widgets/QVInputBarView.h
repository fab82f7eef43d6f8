#pragma once

#include <QRectF>
#include <QString>

#include "platform/ui/TextInputTraits.h"
#include "platform/ui/View.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class TextView;
}

class QVInputBarViewDelegate;
class ZRTextView;

// The comment bar at the bottom of a detail screen: one text view that follows the keyboard up and down,
// grows with its text from 39 to 99 points and hands the text to the delegate when Send is pressed.
//
// Two uses: a pop-up bar made below the visible area with automaticHidden, which rises with the keyboard
// and takes itself away when the keyboard closes; and a permanent bar along the bottom edge with
// automaticClear off, which keeps an unsent text when it is closed.
class QVInputBarView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kMinimumTextHeight = 30;
    static constexpr qreal kMaximumTextHeight = 90;
    // The bar is the text height plus this: 5 above the text view and 4 below it.
    static constexpr qreal kBarMargin = 9;
    static constexpr double kAnimationSeconds = 0.25;

    // The frame is moved to x 0 and widened to the screen; its y and height stay.
    explicit QVInputBarView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVInputBarView() override;

    ZRTextView *textView() const { return m_textView; }
    // Where the bar rests while the keyboard is closed, in its superview's points.
    QRectF originalFrame() const { return m_originalFrame; }
    // The keyboard's end frame from the last keyboard-will-show notice.
    QRectF keyboardRect() const { return m_keyboardRect; }
    qreal currentTextHeight() const { return m_currentTextHeight; }

    bool automaticHidden() const { return m_automaticHidden; }
    void setAutomaticHidden(bool hidden) { m_automaticHidden = hidden; }
    bool automaticClear() const { return m_automaticClear; }
    void setAutomaticClear(bool clear) { m_automaticClear = clear; }
    QVInputBarViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVInputBarViewDelegate *delegate) { m_delegate = delegate; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QString defaultText() const { return m_defaultText; }
    // Puts the text (a saved unsent text or a reply prefix) into the text view and fits the height.
    void setDefaultText(const QString &defaultText);
    // Puts a text the bar handed over (a comment the server refused or that failed) back once the bar
    // has emptied itself after handing it over, unless something was typed meanwhile.
    void restoreSentText(const QString &text);

    void textBecomeFirstResponder();
    // Tells the delegate the unsent text, empties it with automaticClear, then lets the keyboard fall.
    void textResignFirstResponder();
    // Tells the delegate the unsent text and lets the keyboard fall; the text stays.
    bool resignFirstResponder();

    // The text view's delegate operations.
    void textViewDidChange(platform::ui::TextView *textView);
    bool textView(platform::ui::TextView *textView, const platform::ui::TextRange &shouldChangeTextInRange,
                  const QString &replacementText);

    // The keyboard notices.
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);
    // Places the bar right above the keyboard.
    void setShowFrame();

    // The height the text view needs for its text, insets included, before clamping.
    qreal measureHeightOfUITextView(platform::ui::TextView *textView) const;

private:
    qreal convertYToWindow(qreal y) const;

    ZRTextView *m_textView = nullptr;
    QRectF m_originalFrame;
    QRectF m_keyboardRect;
    qreal m_currentTextHeight = 0;
    bool m_automaticHidden = false;
    bool m_automaticClear = true;
    QVInputBarViewDelegate *m_delegate = nullptr;
    QString m_placeholder;
    QString m_defaultText;
};
