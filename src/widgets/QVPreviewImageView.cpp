#include "widgets/QVPreviewImageView.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using platform::ui::ImageView;
using platform::ui::PhotoBrowser;
using platform::ui::ViewController;

namespace {

// The browser as a screen of its own: it fills the window, and a tap, Escape or a vertical swipe
// closes the presentation it sits in.
class PhotoBrowserScreen : public ViewController
{
public:
    explicit PhotoBrowserScreen(std::function<void(PhotoBrowser *)> configure)
        : m_configure(std::move(configure))
    {
    }

protected:
    void loadView() override
    {
        const QSizeF size = platform::ui::Window::keyScreenSize();
        auto *browser = new PhotoBrowser(QRectF(QPointF(0, 0), size));
        QPointer<ViewController> self(this);
        browser->setCloseHandler([self] {
            if (self)
                self->dismissViewControllerAnimated(true);
        });
        if (m_configure)
            m_configure(browser);
        setView(browser);
    }

private:
    std::function<void(PhotoBrowser *)> m_configure;
};

} // namespace

QVPreviewImageView::QVPreviewImageView(QWidget *parent) : QVPreviewImageView(QRectF(), parent) {}

QVPreviewImageView::QVPreviewImageView(const QRectF &frame, QWidget *parent) : ImageView(frame, parent)
{
    setUp();
}

void QVPreviewImageView::setUp()
{
    setUserInteractionEnabled(true);
    auto *tap = new platform::ui::TapGestureRecognizer;
    tap->addTarget(this, [this] { openPhotoBrowser(); });
    platform::ui::addGestureRecognizer(this, tap);
}

void QVPreviewImageView::setUrl(const QString &url)
{
    m_url = url;
    setImageWithUrl(QUrl(url), platform::ui::Image::named(QStringLiteral("edc_notice_default")));
}

int QVPreviewImageView::numberOfPhotosInPhotoBrowser(PhotoBrowser *) const
{
    return int(m_photos.size());
}

QUrl QVPreviewImageView::photoBrowser(PhotoBrowser *, int photoAtIndex) const
{
    if (photoAtIndex < 0 || photoAtIndex >= m_photos.size())
        return QUrl();
    return m_photos.at(photoAtIndex);
}

void QVPreviewImageView::openPhotoBrowser()
{
    m_photos = {QUrl(m_preUrl)};
    if (!m_pViewController)
        return;
    QPointer<QVPreviewImageView> self(this);
    const int startIndex = tag() - kFirstPhotoTag;
    auto *screen = new PhotoBrowserScreen([self, startIndex](PhotoBrowser *browser) {
        QList<QUrl> urls;
        if (self) {
            const int count = self->numberOfPhotosInPhotoBrowser(browser);
            for (int i = 0; i < count; ++i)
                urls << self->photoBrowser(browser, i);
        }
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        browser->setLoader([](const QUrl &url, std::function<void(const QImage &)> done) {
            const ImageView::UrlLoader loader = ImageView::urlLoader();
            if (!loader) {
                done(QImage());
                return;
            }
            loader(url, std::move(done));
        });
        // Past the end the browser starts on the last photo, so the one large picture always shows.
        browser->setCurrentIndex(startIndex);
        browser->setPhotoUrls(urls);
    });
    auto *navigation = new platform::ui::NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    m_pViewController->presentViewController(navigation, true);
}
