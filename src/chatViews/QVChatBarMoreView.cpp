/*
 * Lays out the panel's labelled buttons on a four-column grid and passes their taps to the
 * delegate. The constructor builds everything once from the panel's width and type: a running
 * index gives each button its cell, the title below is placed from the same index, and the final
 * count sets the panel's height. The height passed to the constructor is therefore replaced, while
 * its origin and width stay.
 */
#include "chatViews/QVChatBarMoreView.h"

#include "chatViews/QVChatBarMoreViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
const QColor kMoreViewTitleGrey(164, 164, 164);
}

QVChatBarMoreView::QVChatBarMoreView(const QRectF &frame, int type, QWidget *parent)
    : View(frame, parent), m_type(type)
{
    setupSubviewsForType(type);
}

// With a width of 375 the gap is (375 - 4 * 50) / 5 = 35. Index 1 lands at x = 35 * 2 + 50 = 120,
// y = 10; index 5 has the same x one row down, at y = 90.
QRectF QVChatBarMoreView::menuFrameWithIndex(int index, qreal width)
{
    const int column = index % kColumns;
    const qreal gap = (width - kColumns * kButtonSide) / (kColumns + 1);
    return QRectF(gap * (column + 1) + column * kButtonSide, (index / kColumns) * kRowHeight + kTopMargin,
                  kButtonSide, kButtonSide);
}

void QVChatBarMoreView::setupSubviewsForType(int type)
{
    addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width(), 0.5)));
    setBackgroundColor(Qt::transparent);
    // Counts the buttons as they are added, so leaving out the calls leaves no hole in the grid.
    int count = 0;
    m_photoButton = addMenuButton(count++, "chatBar_colorMore_photo", "chatBar_colorMore_photoSelected",
                                  QStringLiteral("图片"), &QVChatBarMoreView::photoAction);
    m_takePicButton = addMenuButton(count++, "chatBar_colorMore_camera", nullptr, QStringLiteral("拍照"),
                                    &QVChatBarMoreView::takePicAction);
    if (type == SingleChat) {
        m_audioCallButton =
            addMenuButton(count++, "chatBar_colorMore_audioCall", nullptr, QStringLiteral("语音通话"),
                          &QVChatBarMoreView::takeAudioCallAction);
        m_videoCallButton =
            addMenuButton(count++, "chatBar_colorMore_videoCall", nullptr, QStringLiteral("视频通话"),
                          &QVChatBarMoreView::takeVideoCallAction);
    }
    // Rounds up to whole rows: 2 or 4 buttons give one row and a height of 90, a fifth would give
    // two rows and 170.
    const int rows = (count - 1) / kColumns + 1;
    setFrame(QRectF(frame().topLeft(), QSizeF(width(), rows * kRowHeight + kTopMargin)));
}

// A null `highlighted` sets no separate picture for the pressed state. The action is a member
// function pointer, called on this panel when a touch ends inside the button.
Button *QVChatBarMoreView::addMenuButton(int index, const char *image, const char *highlighted,
                                         const QString &title, void (QVChatBarMoreView::*action)())
{
    auto *button = new Button(menuFrameWithIndex(index, width()), this);
    button->setImage(Image::named(QLatin1String(image)));
    if (highlighted)
        button->setImage(Image::named(QLatin1String(highlighted)), Control::StateHighlighted);
    button->addTarget(
        this, [this, action] { (this->*action)(); }, Control::TouchUpInside);
    titleLabelWithIndex(index, title);
    return button;
}

// The title is 30 high and starts at the button's lower edge, so button and title fill the 80 of
// one row exactly.
Label *QVChatBarMoreView::titleLabelWithIndex(int index, const QString &title)
{
    const QRectF button = menuFrameWithIndex(index, width());
    auto *label = new Label(QRectF(button.x(), button.y() + kButtonSide, kButtonSide, 30), this);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(Label::systemFont(10));
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(kMoreViewTitleGrey);
    label->setText(title);
    return label;
}

void QVChatBarMoreView::photoAction()
{
    if (m_delegate)
        m_delegate->moreViewPhotoAction(this);
}

void QVChatBarMoreView::takePicAction()
{
    if (m_delegate)
        m_delegate->moreViewTakePicAction(this);
}

void QVChatBarMoreView::takeAudioCallAction()
{
    if (m_delegate)
        m_delegate->moreViewAudioCallAction(this);
}

void QVChatBarMoreView::takeVideoCallAction()
{
    if (m_delegate)
        m_delegate->moreViewVideoCallAction(this);
}

void QVChatBarMoreView::locationAction()
{
    if (m_delegate)
        m_delegate->moreViewLocationAction(this);
}
