#pragma once

class QVChatBarMoreView;

// What the more panel of the chat input toolbar asks the chat screen to do.
class QVChatBarMoreViewDelegate
{
public:
    virtual ~QVChatBarMoreViewDelegate() = default;

    virtual void moreViewTakePicAction(QVChatBarMoreView *moreView) = 0;
    virtual void moreViewPhotoAction(QVChatBarMoreView *moreView) = 0;
    virtual void moreViewLocationAction(QVChatBarMoreView *moreView) = 0;
    virtual void moreViewAudioCallAction(QVChatBarMoreView *moreView) = 0;
    virtual void moreViewVideoCallAction(QVChatBarMoreView *moreView) = 0;
};
