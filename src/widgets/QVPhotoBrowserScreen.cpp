/*
 * Presents a photo browser as the whole view of a screen. The opener's configure function is only
 * stored by the constructor; loadView makes the browser, then runs it.
 */
#include "widgets/QVPhotoBrowserScreen.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"

using platform::ui::ImageView;
using platform::ui::PhotoBrowser;

QVPhotoBrowserScreen::QVPhotoBrowserScreen(std::function<void(PhotoBrowser *)> configure, QObject *parent)
    : ViewController(parent), m_configure(std::move(configure))
{
}

QVPhotoBrowserScreen::~QVPhotoBrowserScreen() = default;

PhotoBrowser *QVPhotoBrowserScreen::photoBrowser() const
{
    return m_browser;
}

void QVPhotoBrowserScreen::useAppImageLoader(PhotoBrowser *browser)
{
    browser->setLoader([](const QUrl &url, std::function<void(const QImage &)> done) {
        const ImageView::UrlLoader loader = ImageView::urlLoader();
        // A null image answers the request, so the browser is not left waiting.
        if (!loader) {
            done(QImage());
            return;
        }
        loader(url, std::move(done));
    });
}

void QVPhotoBrowserScreen::loadView()
{
    const QSizeF size = platform::ui::Window::keyScreenSize();
    auto *browser = new PhotoBrowser(QRectF(QPointF(0, 0), size));
    m_browser = browser;
    QPointer<ViewController> self(this);
    browser->setCloseHandler([self] {
        if (self)
            self->dismissViewControllerAnimated(true);
    });
    // Runs after the close handler is set, so the opener may replace that handler, and before
    // setView, so the browser is already filled when it becomes the screen's view.
    if (m_configure)
        m_configure(browser);
    setView(browser);
}
