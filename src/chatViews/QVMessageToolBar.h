#pragma once

#include "platform/ui/View.h"

class QVMessageToolBarDelegate;

namespace platform::ui {
class Button;
}

// The chat screen's input bar at its closed height: the place the input row and its panel take at the
// bottom of the chat. The delegate hears height changes; the more panel sits under the input row.
class QVMessageToolBar : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kDefaultHeight = 46;
    static qreal defaultHeight() { return kDefaultHeight; }

    explicit QVMessageToolBar(const QRectF &frame, QWidget *parent = nullptr);

    QVMessageToolBarDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVMessageToolBarDelegate *delegate) { m_delegate = delegate; }
    platform::ui::View *moreView() const { return m_moreView; }
    // The toolbar takes the panel as its child.
    void setMoreView(platform::ui::View *moreView);
    platform::ui::Button *recordButton() const { return m_recordButton; }
    // Cancels a recording in progress; none is ever in progress here.
    void cancelTouchRecord() {}
    // Ends editing inside the bar, which lets the keyboard fall.
    void endEditing(bool force);

private:
    QVMessageToolBarDelegate *m_delegate = nullptr;
    platform::ui::View *m_moreView = nullptr;
    platform::ui::Button *m_recordButton = nullptr;
};
