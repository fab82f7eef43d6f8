#pragma once

#include <QString>

#include "platform/ui/View.h"

class QVChatBarMoreViewDelegate;

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// The panel under the chat input bar when "more" is selected: a row of labelled buttons, the album
// and the camera always, the voice and video call in a single chat only. Each button only tells the
// delegate; a tap without a delegate does nothing.
class QVChatBarMoreView : public platform::ui::View
{
    Q_OBJECT

public:
    enum Type { SingleChat = 0, GroupChat = 1 };

    static constexpr qreal kButtonSide = 50;
    static constexpr qreal kRowHeight = 80;
    static constexpr qreal kTopMargin = 10;
    static constexpr int kColumns = 4;

    QVChatBarMoreView(const QRectF &frame, int type, QWidget *parent = nullptr);

    int type() const { return m_type; }
    QVChatBarMoreViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVChatBarMoreViewDelegate *delegate) { m_delegate = delegate; }

    platform::ui::Button *photoButton() const { return m_photoButton; }
    platform::ui::Button *takePicButton() const { return m_takePicButton; }
    // None in a group chat.
    platform::ui::Button *audioCallButton() const { return m_audioCallButton; }
    platform::ui::Button *videoCallButton() const { return m_videoCallButton; }

    // The frame of the button at `index` in a panel of `width`: four columns of 50 points with five
    // equal gaps, 80 points a row.
    static QRectF menuFrameWithIndex(int index, qreal width);

    void photoAction();
    void takePicAction();
    void takeAudioCallAction();
    void takeVideoCallAction();
    // No button reaches it.
    void locationAction();

private:
    void setupSubviewsForType(int type);
    platform::ui::Button *addMenuButton(int index, const char *image, const char *highlighted,
                                        const QString &title, void (QVChatBarMoreView::*action)());
    platform::ui::Label *titleLabelWithIndex(int index, const QString &title);

    int m_type;
    QVChatBarMoreViewDelegate *m_delegate = nullptr;
    platform::ui::Button *m_photoButton = nullptr;
    platform::ui::Button *m_takePicButton = nullptr;
    platform::ui::Button *m_audioCallButton = nullptr;
    platform::ui::Button *m_videoCallButton = nullptr;
};
