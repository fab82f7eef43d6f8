/*
 * Draws a static phone keyboard out of plain views and labels: a grey pad along the bottom edge,
 * three centred rows of letter caps, then a space bar and a send key below them. Caps are placed
 * in the pad's coordinates and labels in their cap's, so moving the pad moves the whole picture.
 */
#include "KeyboardPicture.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

namespace gallery {

View *keyboardPicture(View *view, qreal w, qreal screenHeight)
{
    const qreal height = Keyboard::kHeight;
    auto *pad = new View(QRectF(0, screenHeight - height, w, height));
    pad->setBackgroundColor(QColor(209, 212, 217));
    const QStringList rows = {QStringLiteral("QWERTYUIOP"), QStringLiteral("ASDFGHJKL"),
                              QStringLiteral("ZXCVBNM")};
    const qreal gap = 6;
    // Ten keys need nine gaps between them and one at each side, hence eleven. With w = 375 a key
    // is (375 - 66) / 10 = 30.9 wide.
    const qreal key = (w - gap * 11) / 10;
    for (int r = 0; r < rows.size(); ++r) {
        const QString &row = rows.at(r);
        const qreal rowWidth = row.size() * key + (row.size() - 1) * gap;
        // Shorter rows keep the same key width and are centred: at w = 375 the ten-letter row
        // starts at x = 6, the nine-letter row at 24.45.
        qreal x = (w - rowWidth) / 2;
        for (const QChar &ch : row) {
            auto *cap = new View(QRectF(x, 10 + r * 52, key, 42));
            cap->setBackgroundColor(Qt::white);
            cap->setCornerRadius(5);
            auto *letter = new Label(QRectF(0, 0, key, 42));
            letter->setFont(Label::systemFont(18));
            letter->setTextAlignment(Qt::AlignHCenter);
            letter->setText(QString(ch).toLower());
            cap->addSubview(letter);
            pad->addSubview(cap);
            x += key + gap;
        }
    }
    // 166 is 10 + 3 * 52, the top of a fourth row.
    auto *space = new View(QRectF(w * 0.25, 166, w * 0.5, 42));
    space->setBackgroundColor(Qt::white);
    space->setCornerRadius(5);
    auto *spaceLabel = new Label(QRectF(0, 0, w * 0.5, 42));
    spaceLabel->setFont(Label::systemFont(15));
    spaceLabel->setTextAlignment(Qt::AlignHCenter);
    spaceLabel->setText(QStringLiteral("空格"));
    space->addSubview(spaceLabel);
    pad->addSubview(space);
    auto *send = new View(QRectF(w * 0.77, 166, w * 0.23 - gap, 42));
    send->setBackgroundColor(rgb(32, 194, 219));
    send->setCornerRadius(5);
    auto *sendLabel = new Label(QRectF(0, 0, w * 0.23 - gap, 42));
    sendLabel->setFont(Label::systemFont(15));
    sendLabel->setTextColor(Qt::white);
    sendLabel->setTextAlignment(Qt::AlignHCenter);
    sendLabel->setText(QStringLiteral("发送"));
    send->addSubview(sendLabel);
    pad->addSubview(send);
    view->addSubview(pad);
    return pad;
}

} // namespace gallery
