/*
 * Turns a tap on a web page into a full-screen photo browser. After a load, loadContentAllImage
 * reads the page's markup and keeps the picture addresses found there in m_urlArray. On a tap,
 * webImageTap scales the point, openContextualMenuAt asks the page what lies under it, and
 * previewImageWithUrl finds the tapped address in that list and presents a PhotoBrowserScreen. The
 * page answers in callbacks, so each step starts from the callback of the one before. The
 * collection has to come before the tap for the browser to have photos.
 */
#include "widgets/QVMyWebView.h"

#include <QFile>
#include <QLoggingCategory>

#include "core/QVArticlePictures.h"
#include "core/QVConfigrationTool.h"
#include "platform/html/HtmlDocument.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ViewController.h"

using platform::html::HtmlDocument;
using platform::ui::ImageView;
using platform::ui::NavigationController;
using platform::ui::PhotoBrowser;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::WebView;

namespace {
// Quiet unless asked for (QT_LOGGING_RULES="widgets.articleweb.info=true"); warnings still show.
Q_LOGGING_CATEGORY(lcArticleWeb, "widgets.articleweb", QtWarningMsg)

// The full-screen photo browser as a screen of its own, so it can be presented and closes itself by
// its own controls (tap, Escape, a vertical swipe).
class PhotoBrowserScreen : public ViewController
{
public:
    // The photos and the index are only kept here; the browser that uses them is made in
    // viewDidLoad.
    PhotoBrowserScreen(const QList<QUrl> &photos, int startIndex) : m_photos(photos), m_startIndex(startIndex)
    {
    }

    void viewDidLoad() override
    {
        // Sized to the view as it is now; the flexible mask lets it follow later size changes.
        auto *browser = new PhotoBrowser(view()->bounds(), view());
        browser->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        // Pictures come through the app's picture loader, and only from the web: a page cannot make
        // the browser read the machine's own files.
        browser->setLoader([](const QUrl &url, std::function<void(const QImage &)> done) {
            // Looked up for each picture, so a loader installed after the browser was made still
            // counts. Without a loader, or for a refused address, the request is answered with a
            // null image rather than left open.
            const ImageView::UrlLoader loader = ImageView::urlLoader();
            if (!loader || !WebView::isFollowedInside(url)) {
                done(QImage());
                return;
            }
            loader(url, std::move(done));
        });
        browser->setPhotoUrls(m_photos);
        browser->setCurrentIndex(m_startIndex);
        // The browser keeps this handler, so it holds the screen weakly, and a close that comes
        // after the screen is gone does nothing.
        QPointer<ViewController> self(this);
        browser->setCloseHandler([self] {
            if (self)
                self->dismissViewControllerAnimated(true);
        });
    }

private:
    QList<QUrl> m_photos;
    int m_startIndex = 0;
};
} // namespace

QVMyWebView::QVMyWebView(QWidget *parent) : QVMyWebView(QRectF(), parent) {}

QVMyWebView::QVMyWebView(const QRectF &frame, QWidget *parent) : WebView(frame, parent)
{
    // Each load start opens a new generation. loadContentAllImage remembers the number it began
    // with and drops its answer when the number has moved on.
    connect(this, &WebView::loadStarted, this, [this] { ++m_loadGeneration; });
}

QVMyWebView::~QVMyWebView() = default;

void QVMyWebView::setPViewController(ViewController *controller)
{
    // Held in a QPointer, which turns null when the screen is deleted; previewImageWithUrl tests
    // it before presenting.
    m_pViewController = controller;
}

void QVMyWebView::addTapGestureRecognizer()
{
    // The hook lives in this view, so it may name the view itself; it never names the host.
    setTapHandler([this](const QPointF &point) { webImageTap(point); });
}

QUrl QVMyWebView::imageBaseUrl() const
{
    const QUrl pageUrl = url();
    if (isFollowedInside(pageUrl))
        return pageUrl;
    // The closing slash keeps the last path segment of the server address: against "/app/" the
    // picture "pic/1.png" becomes "/app/pic/1.png", while against "/app" it would become
    // "/pic/1.png".
    return QUrl(QVConfigrationTool::serverAddress() + QLatin1Char('/'));
}

QStringList QVMyWebView::parseData(const QByteArray &html) const
{
    // Leaves urlArray alone. previewImageWithUrl resolves a tapped address against the same base,
    // so the two must stay in step for a picture to be found.
    return QVArticlePictures::addressesInMarkup(html, imageBaseUrl());
}

void QVMyWebView::loadContentAllImage(std::function<void()> done)
{
    QPointer<QVMyWebView> self(this);
    // If the collection starts in generation 3 and another load makes it 4 before the answer
    // comes, the answer is dropped and `done` does not run.
    const quint64 generation = m_loadGeneration;
    evaluateJavaScript(QStringLiteral("document.documentElement.innerHTML"),
                       [self, generation, done = std::move(done)](const QVariant &result) {
                           if (!self || self->m_loadGeneration != generation)
                               return;
                           // Anything but markup (a page without a document, a script error) has no
                           // pictures.
                           const QString markup =
                               result.metaType().id() == QMetaType::QString ? result.toString() : QString();
                           // A page without pictures stores an empty list, which stays distinct
                           // from the unset value that means nothing was collected yet.
                           self->m_urlArray = self->parseData(markup.toUtf8());
                           if (done)
                               done();
                       });
}

void QVMyWebView::windowSize(std::function<void(const QSize &)> done)
{
    if (!done)
        return;
    // Both numbers are asked for in one script, so they describe the same moment.
    evaluateJavaScript(QStringLiteral("[window.innerWidth, window.innerHeight]"),
                       [done = std::move(done)](const QVariant &result) {
                           const QVariantList sizes = result.toList();
                           // An answer that is not a list converts to an empty one, so this test
                           // also catches a failed script.
                           if (sizes.size() != 2) {
                               done(QSize());
                               return;
                           }
                           done(QSize(int(sizes[0].toDouble()), int(sizes[1].toDouble())));
                       });
}

void QVMyWebView::webImageTap(const QPointF &location)
{
    QPointer<QVMyWebView> self(this);
    // With a view 375 wide and an inner width of 750 the scale is 2, so a tap at (100, 50) is
    // looked up at (200, 100).
    evaluateJavaScript(QStringLiteral("window.innerWidth"), [self, location](const QVariant &result) {
        if (!self)
            return;
        const int innerWidth = int(result.toDouble());
        // Without a usable width the page is taken as unzoomed.
        const qreal scale = innerWidth > 0 && self->width() > 0 ? innerWidth / self->width() : 1.0;
        self->openContextualMenuAt(location * scale);
    });
}

void QVMyWebView::openContextualMenuAt(const QPointF &point)
{
    const QString script = elementsAtPointScript();
    if (script.isEmpty()) {
        qCWarning(lcArticleWeb, "the element script %s is missing", kElementsAtPointResource);
        return;
    }
    // Has to run before the call below, which uses the function it defines. It is sent on every
    // tap because a newly loaded page does not keep functions given to the page before it.
    evaluateJavaScript(script);
    const int x = int(point.x());
    const int y = int(point.y());
    QPointer<QVMyWebView> self(this);
    evaluateJavaScript(QStringLiteral("MyAppGetHTMLElementsAtPoint(%1,%2);").arg(x).arg(y),
                       [self, point](const QVariant &tags) {
                           if (!self)
                               return;
                           const QString found = tags.toString();
                           qCInfo(lcArticleWeb, "tags = %s", qPrintable(found));
                           // The commas on both sides make only a whole tag name match: ",A,IMG,"
                           // does, ",IMGX," does not.
                           if (!found.contains(QStringLiteral(",IMG,")))
                               return;
                           // The tag list tells that a picture is there but not its address, so a
                           // second question fetches it. asprintf writes a decimal point in any
                           // locale, as JavaScript needs.
                           self->evaluateJavaScript(QString::asprintf("document.elementFromPoint(%f, %f).src",
                                                                      point.x(), point.y()),
                                                    [self](const QVariant &source) {
                                                        if (self)
                                                            self->previewImageWithUrl(source.toString());
                                                    });
                       });
}

void QVMyWebView::previewImageWithUrl(const QString &url)
{
    const QStringList addresses = m_urlArray.value_or(QStringList());
    // Photos are rebuilt in the order of the addresses, so an index found in one list is valid in
    // the other.
    m_photos.clear();
    for (const QString &address : addresses)
        m_photos.append(QUrl(address));

    // The first match wins, so a picture used twice on the page opens at its first place.
    qsizetype start = addresses.indexOf(url);
    // The page may report a picture's address unresolved (a page shown from text has no address of
    // its own); resolved the way the list was, it still finds its photo.
    if (start < 0)
        start = addresses.indexOf(HtmlDocument::resolvedAddress(url, imageBaseUrl()));
    if (start < 0)
        start = 0;

    // Tested after the photos are set, so photos() reflects the latest tap even when there is no
    // screen to present over.
    if (!m_pViewController) {
        qCDebug(lcArticleWeb, "no host screen to show the photos over");
        return;
    }
    // The screen keeps its own copy of the list, so refilling m_photos later does not change a
    // browser already open.
    auto *navigation = new NavigationController(new PhotoBrowserScreen(m_photos, int(start)));
    navigation->setNavigationBarHidden(true);
    m_pViewController->presentViewController(navigation, true);
}

int QVMyWebView::numberOfPhotosInPhotoBrowser(PhotoBrowser *) const
{
    return int(m_photos.size());
}

QUrl QVMyWebView::photoBrowser(PhotoBrowser *, int index) const
{
    // With three photos, 0 to 2 are valid; -1 and 3 give an empty address.
    return index >= 0 && index < m_photos.size() ? m_photos.at(index) : QUrl();
}

// Reads the resource anew on each call. openContextualMenuAt takes an empty result as a missing
// script and stops there.
QString QVMyWebView::elementsAtPointScript()
{
    QFile file(QString::fromLatin1(kElementsAtPointResource));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
