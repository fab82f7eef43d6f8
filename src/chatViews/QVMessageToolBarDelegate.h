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
    virtual void didSendText(const QString & /*text*/) {}
    virtual void didChangeFrameToHeight(qreal toHeight) = 0;
    virtual void didStartRecordingVoiceAction(platform::ui::View * /*recordView*/) {}
    virtual void didCancelRecordingVoiceAction(platform::ui::View * /*recordView*/) {}
    virtual void didFinishRecoingVoiceAction(platform::ui::View * /*recordView*/) {}
};
