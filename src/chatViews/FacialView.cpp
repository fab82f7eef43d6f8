/*
 * Builds the emoji page as buttons and turns their taps into delegate calls. loadFacialView
 * measures the cells from the view's width and height at that moment and tags each emoji key with
 * its index in m_faces; selected reads the tag back to find the emoji. The cells are measured only
 * in that call, so a view resized later needs it again.
 */
#include "chatViews/FacialView.h"

#include <algorithm>

#include <QFont>

#include "core/QVLocalizedStrings.h"
#include "core/chat/Emoji.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::ui::Button;

FacialView::FacialView(const QRectF &frame, QWidget *parent) : View(frame, parent), m_faces(Emoji::allEmoji())
{
}

QFont FacialView::faceFont()
{
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPointSizeF(kFaceFontSize);
    return font;
}

void FacialView::loadFacialView(int, const QSizeF &)
{
    // Deletion is deferred so that a key whose own tap led here can finish its handler first.
    for (QWidget *old : subviews())
        old->deleteLater();
    const qreal w = width() / kColumns;
    const qreal h = height() / kRows;

    auto *deleteKey = new Button(QRectF(7 * w, 4 * h, w, h));
    deleteKey->setBackgroundColor(Qt::transparent);
    deleteKey->setImage(platform::ui::Image::named(QStringLiteral("faceDelete")));
    deleteKey->setTag(kDeleteTag);
    deleteKey->addTarget(
        this, [this, deleteKey] { selected(deleteKey); }, Button::TouchUpInside);
    addSubview(deleteKey);

    // Starts 10 to the left of its cell and is 10 wider, so its right edge still meets the delete
    // key at 7 * w.
    auto *sendKey = new Button(QRectF(6 * w - 10, 4 * h + 5, w + 10, h - 10));
    sendKey->setTitle(QVLocalizedStrings::text(QStringLiteral("send")));
    sendKey->setTitleColor(Qt::white);
    sendKey->setBackgroundColor(QColor(10, 82, 104));
    sendKey->setTag(kSendTag);
    sendKey->addTarget(
        this, [this, sendKey] { sendAction(sendKey); }, Button::TouchUpInside);
    addSubview(sendKey);

    // The emoji fill most of a cell, but never more than it holds on a narrow screen.
    QFont font = faceFont();
    // A 40 by 50 cell gives min(29, 24) = 24 points; a 60 by 60 cell would allow 36 and stays at
    // 29.
    font.setPointSizeF(std::min(kFaceFontSize, std::min(w, h) * kFaceToCell));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int index = row * kColumns + column;
            if (index >= m_faces.size())
                break;
            auto *key = new Button(QRectF(column * w, row * h, w, h));
            key->titleLabel()->setFont(font);
            key->setTitle(m_faces.at(index));
            key->setTag(index);
            key->addTarget(
                this, [this, key] { selected(key); }, Button::TouchUpInside);
            addSubview(key);
        }
    }
}

void FacialView::selected(Button *key)
{
    if (!m_delegate || !key)
        return;
    // The delete tag is tested first because it lies outside the index range that the next branch
    // accepts.
    if (key->tag() == kDeleteTag)
        m_delegate->deleteSelected(QString());
    else if (key->tag() >= 0 && key->tag() < m_faces.size())
        m_delegate->selectedFacialView(m_faces.at(key->tag()));
}

void FacialView::sendAction(Button *)
{
    if (m_delegate)
        m_delegate->sendFace();
}
