/*
 * An image view that opens a photo browser when tapped. setUp ties the tap to openPhotoBrowser,
 * which puts the address in m_preUrl into m_photos and presents a QVPhotoBrowserScreen over the
 * host screen. When that screen loads, its configure function asks this view for the photos.
 * setUrl affects only the picture shown in the view itself.
 */
#include "widgets/QVPreviewImageView.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/QVPhotoBrowserScreen.h"

using platform::ui::ImageView;
using platform::ui::PhotoBrowser;
using platform::ui::ViewController;

// Delegates to the other constructor, so setUp runs once and a tap has a single handler.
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
    // Valid indexes run from 0 to one below the photo count; others give an empty address.
    if (photoAtIndex < 0 || photoAtIndex >= m_photos.size())
        return QUrl();
    return m_photos.at(photoAtIndex);
}

void QVPreviewImageView::openPhotoBrowser()
{
    // Replaced on each tap, before the host is tested, so the list follows the current m_preUrl
    // even when nothing is presented.
    m_photos = {QUrl(m_preUrl)};
    if (!m_pViewController)
        return;
    QPointer<QVPreviewImageView> self(this);
    // Taken at the tap, so a later change of the tag does not matter. A tag of kFirstPhotoTag + 2
    // gives 2.
    const int startIndex = tag() - kFirstPhotoTag;
    auto *screen = new QVPhotoBrowserScreen([self, startIndex](PhotoBrowser *browser) {
        QList<QUrl> urls;
        // The screen may load after this view is gone; the browser then gets an empty list.
        if (self) {
            const int count = self->numberOfPhotosInPhotoBrowser(browser);
            for (int i = 0; i < count; ++i)
                urls << self->photoBrowser(browser, i);
        }
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        // Past the end the browser starts on the last photo, so the one large picture always shows.
        browser->setCurrentIndex(startIndex);
        browser->setPhotoUrls(urls);
    });
    auto *navigation = new platform::ui::NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    m_pViewController->presentViewController(navigation, true);
}
