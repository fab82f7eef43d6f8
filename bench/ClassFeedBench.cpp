// The class feed grown by pull-ups from the simulated server to 1,000 posts with pictures, likes and
// comments, then to three and ten times as many, in a phone-sized window, offscreen: the screen's own
// work per page at each size (its asking, and from the server's answer, made beforehand and held, to the
// page measured and painted; the server's own time is no part of it) and per scroll frame (a screen further,
// layout and painting forced), with the number of live rows; then, on a fresh screen, a user's scroll through
// ten pages that load on the way, its pictures loading too, and the longest gap between two frames on the
// way.
//
// Beside it, the fair floor: what a Qt engineer would write for the same content. A QListView with a
// model of the same pages, fetched from the same server with QNetworkAccessManager and parsed with
// QJsonDocument, each post measured once as it arrives (the same fonts, widths and wrapping), and a
// delegate drawing the same rows: head picture, name, class, time, text, pictures (fetched from the same
// addresses, decoded at the size drawn and kept), tools, and the likes and comments box with its coloured
// names. Its page time and longest frame gap are measured the same way, and so is its scroll. The server
// answers on a thread of its own for both, as a real one is another machine. The ratios to the floor are
// the goal lines; a bare TableView of plain rows is printed for comparison, as before.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QAbstractListModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "GoalLine.h"
#include "LoadAverage.h"
#include "PagedScreenRuns.h"
#include "PagingFloor.h"
#include "SimServer.h"
#include "TableBench.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/feed/QVWeiboFeed.h"
#include "core/feed/QVWeiboPostLayout.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/QVLook.h"

using namespace platform::ui;
using bench::PlainRows;

using bench::median;
using bench::pumpUntil;
using bench::showAndExpose;

namespace {

const int kRecords = bench::pick<int>(1000, 100);
constexpr int kPage = QVWeiboFeed::kRows;
constexpr qreal kReferenceRowHeight = 120;
const QSizeF kScreen(375, 667);
const int kScrollPages = bench::pick(10, 2);
const std::vector<int> kScales = bench::dataScales();
const QString kPagePath = QStringLiteral("brell_spring/rest/weibo");

struct Figures
{
    std::vector<double> pageMSecs; // the own work on a page, at each of kScales
    double frameMSecs = 0;
    int mostLiveCells = 0;
    double longestGapMSecs = 0;
    int gapFrames = 0;
    int pictures = 0;
};

// The app's feed on a fresh screen in a phone-sized window, its first page shown.
struct FeedScreen : bench::PhoneScreen
{
    FeedScreen() : FeedScreen(new QVClassWeiboViewController()) {}
    explicit FeedScreen(QVClassWeiboViewController *page)
        : PhoneScreen(kScreen, page, QStringLiteral("班级圈")), feed(page->weiBoViewController())
    {
        QVSchoolWeiBoViewController *shown = feed;
        pumpUntil([shown] { return shown->feed()->posts().size() == kPage; });
    }

    int posts() const { return int(feed->feed()->posts().size()); }

    QVSchoolWeiBoViewController *feed;
};

Figures measureFeed(bench::ServerThread &server)
{
    Figures figures;
    FeedScreen screen;
    QVSchoolWeiBoViewController *feed = screen.feed;
    const auto posts = [&screen] { return screen.posts(); };
    bench::PageClock clock(server, kPagePath);
    const bench::Growth growth =
        bench::growThroughSizes(bench::tablePagedList(feed->contentTableView(), screen.window, posts, posts,
                                                      [feed] { feed->requestWeiboDataWhenPullBottom(); }),
                                clock, kRecords, kScales, "the feed");
    figures.pageMSecs = growth.pageMSecs;
    figures.frameMSecs = median(growth.scroll.frameMSecs);
    figures.mostLiveCells = growth.scroll.mostLiveCells;
    return figures;
}

Figures measureReference()
{
    Figures figures;
    bench::PlainTableWindow reference(kScreen, kReferenceRowHeight,
                                      PlainRows(0, QStringLiteral("第%1条微博")));
    figures.pageMSecs = {median(reference.growByPages(kPage, kRecords))};
    const bench::TableScroll scroll = bench::scrollThrough(reference.table, reference.window);
    figures.frameMSecs = median(scroll.frameMSecs);
    figures.mostLiveCells = scroll.mostLiveCells;
    return figures;
}

// ---- The floor: the same pages and rows in a QListView, as a Qt engineer would write them.

QString postText(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isString()   ? value.toString()
           : value.isDouble() ? QString::number(value.toDouble(), 'f', 0)
                              : QString();
}

// One post as the floor keeps it: its texts, picture addresses and measures, made once as it arrives.
struct FloorPost
{
    struct Comment
    {
        QString text;
        QList<QTextLayout::FormatRange> names;
        qreal height = 0;
    };
    QString head;
    QString name;
    qreal nameWidth = 0;
    QString className;
    qreal classWidth = 0;
    QString time;
    QString text;
    qreal textHeight = 0;
    QStringList pictures;
    bool canDelete = false;
    bool didZan = false;
    QString zans;
    qreal zansHeight = 0;
    QList<Comment> comments;
    qreal height = 0;
};

class FloorFeedLook
{
public:
    FloorFeedLook()
        : nameFont(QVLook::bodyFont(true)), smallFont(Label::systemFont(11)),
          textFont(Label::systemFont(QVWeiboPostLayout::kTextFontSize)),
          commentFont(Label::systemFont(QVWeiboPostLayout::kCommentFontSize)),
          captionFont(QVLook::captionFont()),
          highlight(QVWeiboPostLayout::kHighlightRed, QVWeiboPostLayout::kHighlightGreen,
                    QVWeiboPostLayout::kHighlightBlue),
          box(243, 243, 245), headPlaceholder(Image::namedPixmap(QStringLiteral("defaultUserImage"))),
          picturePlaceholder(Image::namedPixmap(QStringLiteral("defaultImageRect50")))
    {
        for (const char *name : {"weibo_delete", "weibo_zan", "weibo_zan_s", "weibo_share", "weibo_comment"})
            icons.insert(QLatin1String(name), Image::namedPixmap(QLatin1String(name)));
    }

    QFont nameFont, smallFont, textFont, commentFont, captionFont;
    QColor highlight, box;
    QPixmap headPlaceholder, picturePlaceholder;
    QHash<QString, QPixmap> icons;
};

// Measures a post once, at the list's width, with the rows' fonts and wrapping.
FloorPost floorPost(const QJsonObject &record, const FloorFeedLook &look, qreal width, qint64 viewerId,
                    int viewerType, qint64 teacherType, const QString &base)
{
    FloorPost post;
    const QFontMetricsF nameMetrics(look.nameFont), smallMetrics(look.smallFont), textMetrics(look.textFont),
        commentMetrics(look.commentFont);
    const bool parent = record.value("createUserType").toInt() == 1;
    post.head = QStringLiteral("%1/brell_spring/file/%2/%3/%4.jpg?time=%5")
                    .arg(base, postText(record, "schoolId"),
                         parent ? QStringLiteral("parents") : QStringLiteral("teacher"),
                         postText(record, "createUserId"), postText(record, "createTime"));
    post.name = postText(record, "createUserName");
    post.nameWidth = std::min(nameMetrics.horizontalAdvance(post.name), width - 162);
    post.className = postText(record, "classesName");
    post.classWidth = std::min<qreal>(80, smallMetrics.horizontalAdvance(post.className)) + 10;
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(qint64(record.value("createTime").toDouble()));
    post.time = created.toString(QStringLiteral("yyyy年MM月dd日 HH:mm"));
    post.text = postText(record, "description");
    const qreal textWidth = width - 72, commentWidth = width - 76;
    post.textHeight = std::ceil(
        textMetrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, post.text).height());
    const QString month = created.toString(QStringLiteral("yyyyMM"));
    for (int i = 0; i < record.value("pic").toInt(); ++i)
        post.pictures << QStringLiteral("%1/brell_spring/file/%2/weibo/%3/%4/%5.jpg")
                             .arg(base, postText(record, "schoolId"), month, postText(record, "id"))
                             .arg(i);
    const qint64 author = qint64(record.value("createUserId").toDouble());
    // Authors delete their own; teachers any of a class, the school's administrator the school's.
    post.canDelete = (author == viewerId && record.value("createUserType").toInt() == viewerType) ||
                     (viewerType == 0 && (record.value("classesId").toDouble() != 0 || teacherType == 6));
    QStringList names;
    for (const QJsonValue zan : record.value("zanList").toArray()) {
        names << zan.toObject().value("userName").toString();
        post.didZan = post.didZan || (qint64(zan.toObject().value("userId").toDouble()) == viewerId &&
                                      zan.toObject().value("userType").toInt() == viewerType);
    }
    if (!names.isEmpty()) {
        post.zans = QStringLiteral("♡ ") + names.join(QStringLiteral("、"));
        post.zansHeight =
            std::ceil(
                commentMetrics.boundingRect(QRectF(0, 0, commentWidth, 1e6), Qt::TextWordWrap, post.zans)
                    .height()) +
            10;
    }
    QTextCharFormat nameFormat;
    nameFormat.setForeground(look.highlight);
    for (const QJsonValue value : record.value("commentList").toArray()) {
        const QJsonObject comment = value.toObject();
        FloorPost::Comment row;
        const QString from = comment.value("userName").toString(),
                      to = comment.value("toUserName").toString();
        if (comment.value("toUserId").toDouble() != 0) {
            row.text = QStringLiteral("%1回复%2：%3").arg(from, to, comment.value("description").toString());
            row.names = {{0, int(from.size()), nameFormat},
                         {int(from.size()) + 2, int(to.size()), nameFormat}};
        } else {
            row.text = QStringLiteral("%1：%2").arg(from, comment.value("description").toString());
            row.names = {{0, int(from.size()) + 1, nameFormat}};
        }
        row.height =
            std::ceil(
                commentMetrics.boundingRect(QRectF(0, 0, commentWidth, 1e6), Qt::TextWrapAnywhere, row.text)
                    .height()) +
            10;
        post.comments << row;
    }
    const qreal grid = post.pictures.isEmpty() ? 0 : 60 * ((post.pictures.size() - 1) / 3 + 1);
    post.height = 50 + post.textHeight + grid + 43;
    if (!post.zans.isEmpty() || !post.comments.isEmpty()) {
        post.height += 4 + (post.zans.isEmpty() ? 0 : post.zansHeight + 1) + 20;
        for (const FloorPost::Comment &comment : std::as_const(post.comments))
            post.height += comment.height;
    }
    return post;
}

class FloorPosts : public QAbstractListModel
{
public:
    QList<FloorPost> posts;

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(posts.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(int(kScreen.width()), int(std::ceil(posts.at(index.row()).height)));
        return QVariant();
    }
    void append(QList<FloorPost> page)
    {
        beginInsertRows(QModelIndex(), int(posts.size()), int(posts.size() + page.size()) - 1);
        posts << page;
        endInsertRows();
    }
};

// Draws a post as the feed's row shows it: head picture, name, class, time, text, pictures, tools, and
// the likes and comments box under its arrow.
class FloorPostDelegate : public QAbstractItemDelegate
{
public:
    FloorPostDelegate(const FloorPosts &posts, const FloorFeedLook &look, bench::FloorPictures &pictures)
        : m_posts(posts), m_look(look), m_pictures(pictures)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const FloorPost &post = m_posts.posts.at(index.row());
        const QRectF row = option.rect;
        const qreal left = row.left() + 52, top = row.top(), width = row.width();
        painter->fillRect(row, Qt::white);
        painter->fillRect(QRectF(row.left() + 15, row.bottom(), width - 15, 1), QColor(200, 199, 204));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);

        const QRectF head(row.left() + 10, top + 8, 36, 36);
        QPainterPath rounded;
        rounded.addRoundedRect(head, 3, 3);
        painter->save();
        painter->setClipPath(rounded);
        const QPixmap face = m_pictures.picture(post.head, head.size().toSize());
        painter->drawPixmap(head, face.isNull() ? m_look.headPlaceholder : face, QRectF());
        painter->restore();

        painter->setFont(m_look.nameFont);
        painter->setPen(m_look.highlight);
        painter->drawText(QRectF(left, top + 8, post.nameWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          post.name);
        painter->setFont(m_look.smallFont);
        if (!post.className.isEmpty()) {
            const QRectF chip(left + post.nameWidth + 5, top + 8.5, post.classWidth, 17);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QVLook::tintColor());
            painter->drawRoundedRect(chip, 3, 3);
            painter->setPen(Qt::white);
            painter->drawText(chip, Qt::AlignCenter, post.className);
        }
        painter->setPen(QVLook::mutedColor());
        painter->drawText(QRectF(left, top + 28, 200, 16), Qt::AlignLeft | Qt::AlignVCenter, post.time);

        painter->setFont(m_look.textFont);
        painter->setPen(QVLook::titleTextColor());
        painter->drawText(QRectF(left, top + 50, width - 72, post.textHeight), Qt::TextWordWrap, post.text);

        qreal y = top + 50 + post.textHeight;
        for (int i = 0; i < post.pictures.size(); ++i) {
            const QRectF tile(left + 60 * (i % 3), y + 10 + 60 * (i / 3), 50, 50);
            const QPixmap picture = m_pictures.picture(post.pictures.at(i), QSize(50, 50));
            if (picture.isNull()) {
                const QSizeF side = m_look.picturePlaceholder.deviceIndependentSize().scaled(
                    tile.size(), Qt::KeepAspectRatio);
                painter->drawPixmap(QRectF(tile.center() - QPointF(side.width(), side.height()) / 2, side),
                                    m_look.picturePlaceholder, QRectF());
            } else {
                painter->drawPixmap(tile.topLeft(), picture);
            }
        }
        if (!post.pictures.isEmpty())
            y += 60 * ((post.pictures.size() - 1) / 3 + 1);

        const qreal toolWidth = width - 62;
        painter->setFont(m_look.captionFont);
        painter->setPen(QVLook::mutedColor());
        const auto tool = [&](const char *icon, const QString &title, qreal x, qreal w) {
            const QPixmap image = m_look.icons.value(QLatin1String(icon));
            const QFontMetricsF metrics(m_look.captionFont);
            const QSizeF size = image.deviceIndependentSize();
            const qreal all = size.width() + metrics.horizontalAdvance(title);
            const qreal start = left + x + (w - all) / 2;
            painter->drawPixmap(QPointF(start, y + 7 + (29 - size.height()) / 2), image);
            painter->drawText(QRectF(start + size.width(), y + 7, all - size.width(), 29), Qt::AlignVCenter,
                              title);
        };
        if (post.canDelete)
            tool("weibo_delete", QStringLiteral(" 删除"), 0, 56);
        tool(post.didZan ? "weibo_zan_s" : "weibo_zan",
             post.didZan ? QStringLiteral("   已赞") : QStringLiteral("   赞"), toolWidth - 3 * 62 - 8, 70);
        tool("weibo_share", QStringLiteral(" 分享"), toolWidth - 2 * 62, 62);
        tool("weibo_comment", QStringLiteral(" 评论"), toolWidth - 62, 62);
        y += 43;

        if (post.zans.isEmpty() && post.comments.isEmpty())
            return;
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_look.box);
        painter->drawPolygon(
            QPolygonF{QPointF(left + 12, y + 4), QPointF(left + 18, y), QPointF(left + 24, y + 4)});
        y += 4;
        painter->setFont(m_look.commentFont);
        if (!post.zans.isEmpty()) {
            painter->fillRect(QRectF(left, y, toolWidth, post.zansHeight), m_look.box);
            QTextCharFormat heart;
            heart.setForeground(m_look.highlight);
            drawStyled(painter, post.zans, {{0, 2, heart}}, QRectF(left + 6, y, width - 76, post.zansHeight),
                       QTextOption::WordWrap);
            y += post.zansHeight + 1;
        }
        qreal commentsHeight = 0;
        for (const FloorPost::Comment &comment : post.comments)
            commentsHeight += comment.height;
        if (commentsHeight > 0)
            painter->fillRect(QRectF(left, y, toolWidth, commentsHeight), m_look.box);
        for (const FloorPost::Comment &comment : post.comments) {
            drawStyled(painter, comment.text, comment.names, QRectF(left + 6, y, width - 76, comment.height),
                       QTextOption::WrapAnywhere);
            y += comment.height;
        }
    }

private:
    // Text with coloured ranges, wrapped in `frame` and centred in its height, as the rows' styled labels.
    void drawStyled(QPainter *painter, const QString &text, const QList<QTextLayout::FormatRange> &ranges,
                    const QRectF &frame, QTextOption::WrapMode wrap) const
    {
        QTextLayout layout(text, painter->font());
        QTextOption option;
        option.setWrapMode(wrap);
        layout.setTextOption(option);
        layout.setFormats(ranges);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(frame.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        painter->setPen(Qt::black);
        layout.draw(painter, QPointF(frame.left(), frame.top() + (frame.height() - height) / 2));
    }

    const FloorPosts &m_posts;
    const FloorFeedLook &m_look;
    bench::FloorPictures &m_pictures;
};

// The floor's screen: a bar and the list under it in a phone-sized window, its pages from the server.
class FloorFeed
{
public:
    explicit FloorFeed(const QString &base, const QString &sessionId, const QString &appCode, qint64 viewerId,
                       int viewerType)
        : m_base(base), m_sessionId(sessionId), m_appCode(appCode), m_viewerId(viewerId),
          m_viewerType(viewerType), m_pictures(m_network, [this] { m_list->viewport()->update(); })
    {
        m_window.resize(kScreen.toSize());
        auto *bar = new QLabel(QStringLiteral("班级圈"), &m_window);
        bar->setGeometry(0, 0, int(kScreen.width()), 64);
        bar->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        bar->setFont(Label::systemFont(17));
        m_list = new QListView(&m_window);
        m_list->setGeometry(0, 64, int(kScreen.width()), int(kScreen.height()) - 64);
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setSpacing(0);
        m_list->setModel(&m_posts);
        m_list->setItemDelegate(&m_delegate);
        bench::showAndExpose(m_window);
    }

    // Asks for the next page; `loading()` holds until it has been appended and painted.
    void loadMore()
    {
        m_loading = true;
        QUrl url(m_base + QStringLiteral("/brell_spring/rest/weibo"));
        url.setQuery(QStringLiteral("classesId=1011&all=1&page=%1&rows=%2").arg(m_page + 1).arg(kPage));
        bench::fetchPage(m_network, bench::floorRequest(url, m_sessionId, m_appCode),
                         [this](const QJsonArray &page) {
                             QList<FloorPost> posts;
                             const qreal width = m_list->viewport()->width();
                             for (const QJsonValue record : page)
                                 posts << floorPost(record.toObject(), m_look, width, m_viewerId,
                                                    m_viewerType, m_teacherType, m_base);
                             ++m_page;
                             m_more = page.size() == kPage;
                             m_posts.append(posts);
                             m_list->doItemsLayout();
                             m_window.repaint();
                             m_loading = false;
                         });
    }

    bool loading() const { return m_loading; }
    bool hasMore() const { return m_more; }
    int records() const { return int(m_posts.posts.size()); }
    QListView *list() const { return m_list; }
    QWidget &window() { return m_window; }
    const bench::FloorPictures &pictures() const { return m_pictures; }

private:
    QString m_base, m_sessionId, m_appCode;
    qint64 m_viewerId;
    int m_viewerType;
    qint64 m_teacherType = QVUserTool::currentTeacherType();
    QNetworkAccessManager m_network;
    FloorFeedLook m_look;
    FloorPosts m_posts;
    QWidget m_window;
    QListView *m_list = nullptr;
    bench::FloorPictures m_pictures;
    FloorPostDelegate m_delegate{m_posts, m_look, m_pictures};
    int m_page = -1;
    bool m_more = true;
    bool m_loading = false;
};

Figures measureFloor(bench::ServerThread &server, const QString &base, qint64 viewerId, int viewerType)
{
    Figures figures;
    // The session the app's requests carry, as its sign-in kept it.
    const QString sessionId =
        bench::ScratchHome::defaults().stringForKey(QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    const QString appCode = QVConfigrationTool::appCode();
    {
        FloorFeed floor(base, sessionId, appCode, viewerId, viewerType);
        bench::PageClock clock(server, kPagePath);
        const bench::Growth growth =
            bench::growThroughSizes(bench::floorPagedList(floor), clock, kRecords, kScales, "the floor");
        figures.pageMSecs = growth.pageMSecs;
        figures.frameMSecs = median(growth.scroll.frameMSecs);
    }
    FloorFeed floor(base, sessionId, appCode, viewerId, viewerType);
    floor.loadMore();
    bench::pumpUntil([&floor] { return !floor.loading(); });
    const bench::PagingScroll scroll = bench::floorScrollWhilePaging(floor, kScrollPages);
    figures.longestGapMSecs = scroll.longestGap();
    figures.gapFrames = scroll.frames;
    figures.pictures = floor.pictures().arrived();
    return figures;
}

// A user's scroll through the app's feed on a fresh screen, pages loading on the way.
void measureFeedWhilePaging(Figures &figures)
{
    FeedScreen screen;
    QVSchoolWeiBoViewController *feed = screen.feed;
    const bench::PagingScroll scroll =
        bench::tableScrollWhilePaging(feed->contentTableView(), screen.window, kScrollPages,
                                      [feed] { feed->requestWeiboDataWhenPullBottom(); });
    figures.longestGapMSecs = scroll.longestGap();
    figures.gapFrames = scroll.frames;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // The class's and the school's posts, one every three hours going back from the seed's newest, with
    // zero to nine pictures, likes and comments; the seed's own fill the rest.
    // The school's own posts (no class) are those of school 101 only.
    const QList<QJsonObject> schoolPosts = server->data().recordsWhere("weibo", "classesId", 0);
    const int seeded =
        int(server->data().recordsWhere("weibo", "classesId", 1011).size() +
            std::count_if(schoolPosts.cbegin(), schoolPosts.cend(), [](const QJsonObject &post) {
                return post.value(QStringLiteral("schoolId")).toInt() == 101;
            }));
    // As many as the largest data size takes.
    const int posts = kRecords * *std::max_element(kScales.cbegin(), kScales.cend());
    {
        bench::BulkInsert weibo(server->data(), QStringLiteral("weibo"));
        bench::BulkInsert zans(server->data(), QStringLiteral("weiboZans"));
        bench::BulkInsert comments(server->data(), QStringLiteral("weiboComments"));
        for (int i = 0; i < posts - seeded; ++i) {
            const qint64 id = weibo.add(QJsonObject{
                {"classesId", i % 10 == 0 ? 0 : 1011},
                {"schoolId", 101},
                {"createUserId", i % 2 ? 3001 : 2002},
                {"createUserType", i % 2},
                {"createUserName", i % 2 ? "张伟" : "陈志强"},
                {"description", QStringLiteral("第%1条微博：今天的活动很精彩，孩子们都玩得很开心，"
                                               "感谢老师和家长们的付出。")
                                    .arg(i + 1)},
                {"pic", i % 10},
                {"createTime", 1773000000000.0 - i * 10800000.0}});
            for (int z = 0; z < i % 4; ++z)
                zans.add(QJsonObject{{"weiboId", id},
                                     {"userId", 3100 + z},
                                     {"userType", 1},
                                     {"userName", QStringLiteral("家长%1").arg(z)}});
            for (int c = 0; c < i % 3; ++c)
                comments.add(QJsonObject{{"weiboId", id},
                                         {"userId", 3200 + c},
                                         {"userType", 1},
                                         {"userName", QStringLiteral("家长%1").arg(c)},
                                         {"toUserId", c == 1 ? 2002 : 0},
                                         {"toUserName", c == 1 ? "陈志强" : ""},
                                         {"description", QStringLiteral("孩子们真棒，谢谢老师！")},
                                         {"time", 1773000000000.0 - i * 10800000.0 + c * 60000.0}});
        }
    }
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;
    // The app's own picture loader: its memory and disk caches, from the same server.
    QVAppWiring::install();
    const qint64 viewerId = QVUserTool::currentUserId();
    const int viewerType = QVUserTool::currentUserType();
    const QString base = server->baseUrl();
    bench::ServerThread serverThread(*server);

    Figures feedFigures = measureFeed(serverThread);
    const Figures floorFigures = measureFloor(serverThread, base, viewerId, viewerType);
    platform::ImageLoader::shared().clearMemory();
    platform::ImageLoader::shared().clearDisk();
    measureFeedWhilePaging(feedFigures);
    const Figures reference = measureReference();
    bench::printLoadAverage();
    std::printf("class feed grown to %d posts in %gx%g: %.3f ms per scroll frame\n", kRecords,
                kScreen.width(), kScreen.height(), feedFigures.frameMSecs);
    bench::printPageWork("class feed", kRecords, kPage, kScales, feedFigures.pageMSecs,
                         floorFigures.pageMSecs);
    std::printf("bare TableView reference: %.2f ms per page (no server), %.3f ms per scroll frame\n",
                reference.pageMSecs.front(), reference.frameMSecs);
    std::printf("live rows at most: feed %d, reference %d\n", feedFigures.mostLiveCells,
                reference.mostLiveCells);
    std::printf("fair floor (QListView, delegate, same pages and pictures): %.3f ms per scroll frame\n",
                floorFigures.frameMSecs);
    std::printf(
        "scrolling through %d pages loading on the way: feed %d frames, floor %d frames (%d pictures)\n",
        kScrollPages, feedFigures.gapFrames, floorFigures.gapFrames, floorFigures.pictures);
    std::printf("scroll frame ratio (feed / bare TableView, no goal): %.2f\n",
                feedFigures.frameMSecs / reference.frameMSecs);
    std::printf("class feed longest frame gap while paging, floor: %.1f ms\n", floorFigures.longestGapMSecs);
    bench::printGoal("class feed scroll frame / fair floor", feedFigures.frameMSecs / floorFigures.frameMSecs,
                     {2});
    bench::printPageGoals("class feed", kScales, feedFigures.pageMSecs, floorFigures.pageMSecs);
    bench::printGoal("class feed longest frame gap while paging, ms", feedFigures.longestGapMSecs, {16});
    return bench::exitCode();
}
