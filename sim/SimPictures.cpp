/*
 * Draws small pictures in memory and returns them as encoded JPEG or PNG bytes. Each drawing
 * function fills an image, paints shapes in colours that colourFor picks from the palette or that
 * are fixed, ends the painter and passes the image to encoded. Those with lettering leave it to
 * drawCentredText, which falls back to a plain disc.
 */
#include "SimPictures.h"

#include <array>

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

namespace sim {

namespace {
// The order and the number of colours decide which one a seed gets, so changing either recolours
// existing pictures.
const std::array<QColor, 8> kPalette = {
    QColor(32, 194, 219), QColor(244, 143, 77), QColor(104, 159, 56), QColor(171, 71, 188),
    QColor(236, 64, 122), QColor(66, 133, 244), QColor(0, 150, 136),  QColor(255, 179, 0),
};

QColor colourFor(qint64 seed)
{
    // The sign is dropped before the remainder, as an index cannot be negative: 10 and -10 both
    // give entry 2.
    return kPalette[std::size_t(qAbs(seed) % qint64(kPalette.size()))];
}

bool canDrawText()
{
    // The cast gives null both for a console application and when no application object exists
    // yet.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void drawCentredText(QPainter &painter, const QRect &area, const QString &text, int pixelSize)
{
    if (text.isEmpty() || !canDrawText()) {
        // A plain mark stands in for text when no fonts are at hand.
        painter.setBrush(Qt::white);
        // A caller may leave a pen set, as the school badge does; its stroke would widen the disc.
        painter.setPen(Qt::NoPen);
        // This is a radius: an area 160 wide gets a disc 80 across.
        const int side = area.width() / 4;
        painter.drawEllipse(area.center(), side, side);
        return;
    }
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text);
}

QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    // The buffer writes straight into bytes, so it must be declared after it and be destroyed
    // first.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}
} // namespace

QByteArray SimPictures::avatarJpeg(const QString &name, qint64 seed)
{
    // JPEG has no transparency, so the image needs no alpha channel.
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(colourFor(seed));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawCentredText(painter, image.rect(), name.left(1), 80);
    painter.end();
    return encoded(image, "JPG", 85);
}

QByteArray SimPictures::menuIconPng(const QString &label, qint64 seed)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; this clears them and leaves the corners around the
    // tile see-through.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourFor(seed));
    painter.drawRoundedRect(QRectF(4, 4, 88, 88), 22, 22);
    drawCentredText(painter, image.rect(), label.left(1), 46);
    painter.end();
    return encoded(image, "PNG");
}

QByteArray SimPictures::schoolLogoPng(const QString &schoolName)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 194, 219));
    painter.drawEllipse(QRectF(2, 2, 124, 124));
    painter.setPen(QPen(Qt::white, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(12, 12, 104, 104));
    drawCentredText(painter, image.rect(), schoolName.left(2), 34);
    painter.end();
    return encoded(image, "PNG");
}

QByteArray SimPictures::photoJpeg(const QString &subject, qint64 seed)
{
    // The same subject gives the same scene in every run (no per-process hash).
    int place = 0;
    for (const QChar c : subject)
        place = (place * 31 + c.unicode()) % 1000;
    // The remainder keeps the sum small for a subject of any length, and the peak between 120 and
    // 519. For "A" place is 65 and the peak stands at 185.
    const qreal peak = 120 + place % 400;
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(colourFor(seed).lighter(160));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourFor(seed + 3).lighter(130));
    painter.drawRect(QRect(0, 260, 640, 100));
    painter.setBrush(colourFor(seed));
    // The foot lies 20 pixels below the top of the ground strip, so no sky shows between them.
    const QPolygonF hill{QPointF(peak - 200, 280), QPointF(peak, 150), QPointF(peak + 180, 280)};
    painter.drawPolygon(hill);
    painter.setBrush(QColor(255, 243, 196));
    // The disc goes to the side away from the peak: at 185 it is drawn at 540, from 320 on at 100.
    painter.drawEllipse(QPointF(peak < 320 ? 540 : 100, 80), 36, 36);
    painter.end();
    return encoded(image, "JPG", 80);
}

} // namespace sim
