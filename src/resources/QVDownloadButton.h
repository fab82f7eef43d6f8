#pragma once

#include <QStringList>

#include "platform/ui/Button.h"

// The pause/resume button of a resource row: its state is the row's transfer state, and its image the
// entry of `imageNameArr` at that state (an empty name shows none).
class QVDownloadButton : public platform::ui::Button
{
    Q_OBJECT

public:
    using platform::ui::Button::Button;

    unsigned buttonState() const { return m_buttonState; }
    void setButtonState(unsigned state);
    QStringList imageNameArr() const { return m_imageNameArr; }
    void setImageNameArr(const QStringList &names) { m_imageNameArr = names; }

private:
    unsigned m_buttonState = 0;
    QStringList m_imageNameArr;
};
