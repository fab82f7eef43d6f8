#pragma once

#include <QImage>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

class QVPasteImageViewDelegate;

// The preview of a pasted picture: a rounded panel that slides up over the dimmed screen, keyboard
// included (an overlay of the key window), with "取消" and "发送" along its bottom 40 points. Send
// closes the preview and hands the picture to the delegate; cancel only closes it.
class QVPasteImageView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kCancelTag = 1000;
    static constexpr int kSendTag = 2000;
    static constexpr qreal kPanelWidth = 270;
    static constexpr qreal kPanelHeight = 320;

    explicit QVPasteImageView(QWidget *parent = nullptr);
    ~QVPasteImageView() override;

    QVPasteImageViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVPasteImageViewDelegate *delegate) { m_delegate = delegate; }

    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::ImageView *imageView() const { return m_imageView; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    platform::ui::Button *sendButton() const { return m_sendButton; }

    // Lays the view over the key window, above the keyboard, and slides the panel in.
    void showWithImage(const QImage &image);
    // Slides the panel out and removes the view.
    void disMiss();
    void sendButtonPressed(platform::ui::Button *button);

private:
    QVPasteImageViewDelegate *m_delegate = nullptr;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::ImageView *m_imageView = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
    platform::ui::Button *m_sendButton = nullptr;
};
