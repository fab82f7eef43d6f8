#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include "BenchSupport.h"
#include "SimServer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"

// What the paged list benches share for their floors: what a Qt engineer would write to show the same
// pages from the same server (a page fetched with QNetworkAccessManager and parsed with QJsonDocument,
// pictures fetched alike, decoded at the size they are drawn and kept), the server on a thread of its
// own, and the longest gap between frames while a user scrolls through pages that load on the way.
namespace bench {

// Runs `server` on a thread of its own from now on, so that the time it takes to answer lands on no
// frame of the screen measured (a real server is another machine). Moved back when this ends.
class ServerThread
{
public:
    explicit ServerThread(sim::SimServer &server) : m_server(server)
    {
        m_thread.start();
        m_server.moveToThread(&m_thread);
    }
    ~ServerThread()
    {
        QThread *home = QCoreApplication::instance()->thread();
        QMetaObject::invokeMethod(
            &m_server, [this, home] { m_server.moveToThread(home); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    sim::SimServer &server() { return m_server; }

    // Runs `work` on the server's thread and waits for it: the server is no longer this thread's to touch.
    void onServer(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_server, work, Qt::BlockingQueuedConnection);
    }

private:
    sim::SimServer &m_server;
    QThread m_thread;
};

// The request a floor sends, with the cookies the app sends (its session and its code).
inline QNetworkRequest floorRequest(const QUrl &url, const QString &sessionId, const QString &appCode)
{
    QNetworkRequest request(url);
    request.setRawHeader("Cookie", QStringLiteral("rsessionid=%1; code=%2").arg(sessionId, appCode).toUtf8());
    return request;
}

// Pictures by address as a Qt engineer keeps them for a list: fetched once, decoded straight at the size
// they are drawn (cut to fill the square, as the rows show them), kept as pixmaps; `changed` runs when
// one arrives so the list repaints.
class FloorPictures
{
public:
    FloorPictures(QNetworkAccessManager &network, std::function<void()> changed)
        : m_network(network), m_changed(std::move(changed))
    {
    }

    // The picture of `url` at `side`, or a null pixmap while it loads (the load starts on the first ask).
    QPixmap picture(const QString &url, QSize side)
    {
        const auto kept = m_pictures.constFind(url);
        if (kept != m_pictures.constEnd())
            return *kept;
        if (!m_loading.contains(url)) {
            m_loading.insert(url);
            QNetworkReply *reply = m_network.get(QNetworkRequest(QUrl(url)));
            QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, url, side] {
                reply->deleteLater();
                m_loading.remove(url);
                QImageReader reader(reply);
                const QSize full = reader.size();
                if (full.isValid())
                    reader.setScaledSize(full.scaled(side, Qt::KeepAspectRatioByExpanding));
                QImage image = reader.read();
                if (image.isNull())
                    return;
                image = image.copy(QRect(
                    QPoint((image.width() - side.width()) / 2, (image.height() - side.height()) / 2), side));
                m_pictures.insert(url, QPixmap::fromImage(image));
                ++m_arrived;
                m_changed();
            });
        }
        return QPixmap();
    }

    int loading() const { return int(m_loading.size()); }
    int arrived() const { return m_arrived; }

private:
    QNetworkAccessManager &m_network;
    std::function<void()> m_changed;
    QHash<QString, QPixmap> m_pictures;
    QSet<QString> m_loading;
    int m_arrived = 0;
};

// A page of records as JSON from the server; `done` gets the array (empty on a failure).
inline void fetchPage(QNetworkAccessManager &network, const QNetworkRequest &request,
                      std::function<void(const QJsonArray &)> done)
{
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        done(QJsonDocument::fromJson(reply->readAll()).array());
    });
}

// A field of a record as text: a string as it is, a number as its whole digits, anything else empty.
inline QString recordText(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isString()   ? value.toString()
           : value.isDouble() ? QString::number(value.toDouble(), 'f', 0)
                              : QString();
}

// A floor's rows, each measured once as its page arrives (`Row` has its `height`), `width` wide.
template <typename Row> class FloorRows : public QAbstractListModel
{
public:
    explicit FloorRows(int width) : m_width(width) {}

    QList<Row> rows;

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(m_width, int(std::ceil(rows.at(index.row()).height)));
        return QVariant();
    }
    void append(const QList<Row> &page)
    {
        beginInsertRows(QModelIndex(), int(rows.size()), int(rows.size() + page.size()) - 1);
        rows << page;
        endInsertRows();
    }

private:
    int m_width;
};

// A floor's screen: a bar titled `title` and a list under it in a window of `size`, its pages asked of
// `pagePath` on the server at `base` with the app's session, `query` filled in with the page and `rows`.
// A floor shows its rows with show() and makes them of each page that arrives in appendPage().
class FloorList
{
public:
    FloorList(QSizeF size, const QString &title, const QString &base, const QString &pagePath,
              const QString &query, int rows)
        : m_base(base), m_pagePath(pagePath), m_query(query), m_rows(rows),
          m_sessionId(platform::UserDefaults::standardUserDefaults().stringForKey(
              QString::fromLatin1(QVDefaultsKeys::kRsessionidKey))),
          m_appCode(QVConfigrationTool::appCode()),
          m_pictures(m_network, [this] { m_list->viewport()->update(); })
    {
        m_window.resize(size.toSize());
        auto *bar = new QLabel(title, &m_window);
        bar->setGeometry(0, 0, int(size.width()), 64);
        bar->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        bar->setFont(platform::ui::Label::systemFont(17));
        m_list = new QListView(&m_window);
        m_list->setGeometry(0, 64, int(size.width()), int(size.height()) - 64);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setSpacing(0);
    }
    virtual ~FloorList() = default;
    FloorList(const FloorList &) = delete;
    FloorList &operator=(const FloorList &) = delete;

    // Asks for the next page; `loading()` holds until it has been appended and painted.
    void loadMore()
    {
        m_loading = true;
        QUrl url(m_base + QLatin1Char('/') + m_pagePath);
        url.setQuery(m_query.arg(m_page + 1).arg(m_rows));
        fetchPage(m_network, floorRequest(url, m_sessionId, m_appCode), [this](const QJsonArray &page) {
            m_records += appendPage(page);
            ++m_page;
            m_more = page.size() >= m_rows;
            m_list->doItemsLayout();
            m_window.repaint();
            m_loading = false;
        });
    }

    bool loading() const { return m_loading; }
    bool hasMore() const { return m_more; }
    int records() const { return m_records; }
    QListView *list() const { return m_list; }
    QWidget &window() { return m_window; }
    int picturesArrived() const { return m_pictures.arrived(); }

protected:
    // Shows `model`'s rows through `delegate` and the window on the screen.
    void show(QAbstractItemModel &model, QAbstractItemDelegate &delegate)
    {
        m_list->setModel(&model);
        m_list->setItemDelegate(&delegate);
        showAndExpose(m_window);
    }
    // Adds the rows of `page` as they arrive, answering how many records they show.
    virtual int appendPage(const QJsonArray &page) = 0;

    const QString &base() const { return m_base; }
    FloorPictures &pictures() { return m_pictures; }

private:
    QString m_base, m_pagePath, m_query;
    int m_rows;
    QString m_sessionId, m_appCode;
    QNetworkAccessManager m_network;
    QWidget m_window;
    QListView *m_list = nullptr;
    FloorPictures m_pictures;
    int m_page = -1;
    int m_records = 0;
    bool m_more = true;
    bool m_loading = false;
};

// Scrolls like a user flicking down at `stepPixels` a frame through a list that loads a page when the
// end comes near: `frame` scrolls by the step and paints (answering the content's bottom), `nearEnd` says
// whether a page should be asked for, `loadMore` asks for it (and answers false once there is none),
// `loading` whether a page is on its way. Runs events between frames, as the event loop of a running
// app does, until `pages` pages have come in and the end is reached. Answers the gap between frames,
// in milliseconds, each time.
struct PagingScroll
{
    std::vector<double> gapMSecs;
    int pages = 0;
    int frames = 0;

    double longestGap() const
    {
        return gapMSecs.empty() ? 0 : *std::max_element(gapMSecs.begin(), gapMSecs.end());
    }
};

inline PagingScroll scrollWhilePaging(int pages, const std::function<bool()> &frame,
                                      const std::function<bool()> &nearEnd,
                                      const std::function<bool()> &loadMore,
                                      const std::function<bool()> &loading)
{
    PagingScroll scroll;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    bool more = true;
    bool wasLoading = false;
    while (clock.elapsed() < 60000) {
        QCoreApplication::processEvents();
        // The frames run from main, outside any event loop, where Qt never carries out deleteLater():
        // objects let go of meanwhile (finished or cancelled requests) would pile up in the posted-event
        // queue that every later processEvents() walks again. An app's event loop deletes them as it goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool atEnd = frame();
        const qint64 now = clock.nsecsElapsed();
        scroll.gapMSecs.push_back(double(now - last) / 1e6);
        last = now;
        ++scroll.frames;
        const bool isLoading = loading();
        if (wasLoading && !isLoading)
            ++scroll.pages;
        wasLoading = isLoading;
        if (!isLoading && more && scroll.pages < pages && nearEnd()) {
            more = loadMore();
            wasLoading = more;
        }
        if (atEnd && !isLoading && (!more || scroll.pages >= pages))
            break;
    }
    return scroll;
}

} // namespace bench
