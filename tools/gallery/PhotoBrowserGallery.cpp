// The full-screen photo browser as a chat picture opens it: a photo, its controls and the action
// button; the second entry is a photo still on its way.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "Gallery.h"
#include "platform/ui/PhotoBrowser.h"

using namespace platform::ui;

namespace {

// A landscape photo: sky, sun and a hill.
QImage landscape()
{
    QImage image(1200, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 900);
    sky.setColorAt(0, QColor(104, 170, 226));
    sky.setColorAt(1, QColor(214, 234, 248));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 214, 102));
    painter.drawEllipse(QPointF(900, 220), 90, 90);
    QPainterPath hill;
    hill.moveTo(0, 640);
    hill.cubicTo(300, 480, 700, 560, 1200, 600);
    hill.lineTo(1200, 900);
    hill.lineTo(0, 900);
    painter.setBrush(QColor(96, 160, 90));
    painter.drawPath(hill);
    return image;
}

std::unique_ptr<QWidget> browserScreen(const QSize &size, bool loading)
{
    auto browser = std::make_unique<PhotoBrowser>(QRectF(0, 0, size.width(), size.height()));
    browser->setZoomPhotosToFill(true);
    browser->setDisplaysActionButton(true);
    // Addresses wait for a loader that never answers: the spinner shows.
    browser->setLoader([](const QUrl &, std::function<void(const QImage &)>) {});
    browser->setPhotoItems({QVariant::fromValue(landscape()),
                            QVariant::fromValue(QUrl(QStringLiteral("http://127.0.0.1:9/photo.jpg"))),
                            QVariant::fromValue(landscape().mirrored(true, false))});
    browser->setCurrentIndex(loading ? 1 : 0);
    return browser;
}

} // namespace

GALLERY_ENTRY("photo-browser", [](const QSize &size) { return browserScreen(size, false); });
GALLERY_ENTRY("photo-browser-loading", [](const QSize &size) { return browserScreen(size, true); });
