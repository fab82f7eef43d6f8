#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace platform::ui {
class PhotoBrowser;
}

// The article web view: a web view that knows the pictures of its page. After a load the host asks it
// to collect the page's image addresses (loadContentAllImage); a tap on a picture in the page then
// opens the photo browser over the host screen with all of them, starting at the tapped one.
//
// What a host screen does: setPViewController(itself) and addTapGestureRecognizer() once when its view
// is set up; in its load-finished hook, loadContentAllImage() when the view is no longer loading.
//
// Addresses: a picture's relative address is resolved as the page itself resolves it, against the
// page's address (or its <base href>). A page shown from text without a web address of its own
// resolves against the server address, where article bodies come from.
//
// Lifetime: the host screen is held weakly, and every hook and script callback holds only a guarded
// reference to this view, so neither keeps the other alive or is called after it is gone.
class QVMyWebView : public platform::ui::WebView
{
    Q_OBJECT

public:
    // The page function the element script defines; see elementsAtPointScript.
    static constexpr const char *kElementsAtPointResource = ":/images/test1.txt";

    explicit QVMyWebView(QWidget *parent = nullptr);
    explicit QVMyWebView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVMyWebView() override;

    // The picture addresses of the page at the last collection, in document order; none before the
    // first collection.
    const std::optional<QStringList> &urlArray() const { return m_urlArray; }
    // The photos handed to the last photo browser.
    QList<QUrl> photos() const { return m_photos; }

    platform::ui::ViewController *pViewController() const { return m_pViewController; }
    void setPViewController(platform::ui::ViewController *controller);

    // Makes a tap on the page look for a picture under the finger (webImageTap). The page keeps its own
    // scrolling, zooming and links.
    void addTapGestureRecognizer();
    // Reads the page's markup and replaces urlArray with its picture addresses; `done` runs after that
    // (not when a newer page started loading in the meantime, whose own collection counts).
    void loadContentAllImage(std::function<void()> done = {});
    // The picture addresses of `html` (UTF-8) as the current page would resolve them; empty for markup
    // that cannot be parsed.
    QStringList parseData(const QByteArray &html) const;
    // What relative picture addresses resolve against: the page's web address, else the server address.
    QUrl imageBaseUrl() const;

    // A tap at `location` (view points): scaled to page coordinates by the page's inner width over the
    // view's width, then looked at by openContextualMenuAt.
    void webImageTap(const QPointF &location);
    // The page's inner width and height, as integers; `done` gets an empty size when the page cannot say.
    void windowSize(std::function<void(const QSize &size)> done);
    // Looks for a picture at `point` (page coordinates) and, when one is there, previews it.
    void openContextualMenuAt(const QPointF &point);
    // Presents the photo browser over the host screen with the collected pictures, at `url` when it is
    // one of them (else at the first).
    void previewImageWithUrl(const QString &url);

    // The photo browser's questions.
    int numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser *browser) const;
    // The photo at `index`; an empty address past the end.
    QUrl photoBrowser(platform::ui::PhotoBrowser *browser, int index) const;

    // The text of the element script (the app's resource "test1.txt"); empty when it is missing.
    static QString elementsAtPointScript();

private:
    std::optional<QStringList> m_urlArray;
    QList<QUrl> m_photos;
    QPointer<platform::ui::ViewController> m_pViewController;
    // Counts the loads started, so a markup answer of an older page is not taken for the new one.
    quint64 m_loadGeneration = 0;
};
