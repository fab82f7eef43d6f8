#pragma once

#include <QString>

class QVMessageToolBar;

namespace platform::ui {
class View;
}

// What the chat input toolbar tells the chat screen. Every operation but the height change is optional.
class QVMessageToolBarDelegate
{
public:
    virtual ~QVMessageToolBarDelegate() = default;

    virtual void inputTextViewWillBeginEditing(QVMessageToolBar * /*toolBar*/) {}
    virtual void inputTextViewDidBeginEditing(QVMessageToolBar * /*toolBar*/) {}
    // The return key, or the emoji board's send key with a text.
    virtual void didSendText(const QString & /*text*/) {}
    // The switch button was tapped: true for voice input.
    virtual void didStyleChangeToRecord(bool /*changedToRecord*/) {}
    virtual void didChangeFrameToHeight(qreal toHeight) = 0;
    // The press-to-talk button, with the record view the toolbar keeps.
    virtual void didStartRecordingVoiceAction(platform::ui::View * /*recordView*/) {}
    virtual void didCancelRecordingVoiceAction(platform::ui::View * /*recordView*/) {}
    virtual void didFinishRecoingVoiceAction(platform::ui::View * /*recordView*/) {}
    virtual void didDragOutsideAction(platform::ui::View * /*recordView*/) {}
    virtual void didDragInsideAction(platform::ui::View * /*recordView*/) {}
};
