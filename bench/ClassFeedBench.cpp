// The class feed grown by pull-ups from the simulated server to 1,000 posts with pictures, likes and
// comments, then to three and ten times as many, in a phone-sized window, offscreen: the screen's own work
// per page at each size (its asking, and from the server's answer, made beforehand and held, to the page
// measured and painted; the server's own time is no part of it) and per scroll frame (a screen further,
// layout and painting forced), with the number of live rows; then, on a fresh screen grown to one and then to
// three times the first size, a user's scroll from near its end through ten more pages that load on the way,
// its pictures loading too, and the longest gap between two frames on the way.
//
// Beside it, the fair floor: what a Qt engineer would write for the same content. A QListView with a model of
// the same pages, fetched from the same server with QNetworkAccessManager and parsed with QJsonDocument, each
// post measured once as it arrives (the same fonts, widths and wrapping), and a delegate drawing the same
// rows: head picture, name, class, time, text, pictures (fetched from the same addresses, decoded at the size
// drawn and kept), tools, and the likes and comments box with its coloured names. Its page time and longest
// frame gap are measured the same way, and so is its scroll. The server answers on a thread of its own for
// both, as a real one is another machine. The ratios to the floor are the goal lines; a bare TableView of
// plain rows is printed for comparison, as before.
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

using bench::pumpUntil;

namespace {

const QSizeF kScreen(375, 667);
const bench::PagedBench kBench("class feed", "feed", "posts", QStringLiteral("brell_spring/rest/weibo"),
                               bench::pick<int>(1000, 100), QVWeiboFeed::kRows, kScreen, 120,
                               QStringLiteral("第%1条微博"));

// The app's feed on a fresh screen in a phone-sized window, its first page shown.
struct FeedScreen : bench::PhoneScreen
{
    FeedScreen() : FeedScreen(new QVClassWeiboViewController()) {}
    explicit FeedScreen(QVClassWeiboViewController *page)
        : PhoneScreen(kScreen, page, QStringLiteral("班级圈")), feed(page->weiBoViewController())
    {
        pumpUntil([this] { return records() == kBench.page; });
    }

    TableView *table() const { return feed->contentTableView(); }
    int records() const { return int(feed->feed()->posts().size()); }
    int loaded() const { return records(); }
    void askMore() { feed->requestWeiboDataWhenPullBottom(); }

    QVSchoolWeiBoViewController *feed;
};

// ---- The floor: the same pages and rows in a QListView, as a Qt engineer would write them.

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
                    .arg(base, bench::recordText(record, "schoolId"),
                         parent ? QStringLiteral("parents") : QStringLiteral("teacher"),
                         bench::recordText(record, "createUserId"), bench::recordText(record, "createTime"));
    post.name = bench::recordText(record, "createUserName");
    post.nameWidth = std::min(nameMetrics.horizontalAdvance(post.name), width - 162);
    post.className = bench::recordText(record, "classesName");
    post.classWidth = std::min<qreal>(80, smallMetrics.horizontalAdvance(post.className)) + 10;
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(qint64(record.value("createTime").toDouble()));
    post.time = created.toString(QStringLiteral("yyyy年MM月dd日 HH:mm"));
    post.text = bench::recordText(record, "description");
    const qreal textWidth = width - 72, commentWidth = width - 76;
    post.textHeight = std::ceil(
        textMetrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap, post.text).height());
    const QString month = created.toString(QStringLiteral("yyyyMM"));
    for (int i = 0; i < record.value("pic").toInt(); ++i)
        post.pictures << QStringLiteral("%1/brell_spring/file/%2/weibo/%3/%4/%5.jpg")
                             .arg(base, bench::recordText(record, "schoolId"), month,
                                  bench::recordText(record, "id"))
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

using FloorPosts = bench::FloorRows<FloorPost>;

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
        const FloorPost &post = m_posts.rows.at(index.row());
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
class FloorFeed : public bench::FloorList
{
public:
    FloorFeed(const QString &base, qint64 viewerId, int viewerType)
        : FloorList(kScreen, QStringLiteral("班级圈"), base, kBench.pagePath,
                    QStringLiteral("classesId=1011&all=1&page=%1&rows=%2"), kBench.page),
          m_viewerId(viewerId), m_viewerType(viewerType)
    {
        show(m_posts, m_delegate);
    }

private:
    int appendPage(const QJsonArray &page) override
    {
        QList<FloorPost> posts;
        const qreal width = list()->viewport()->width();
        for (const QJsonValue record : page)
            posts << floorPost(record.toObject(), m_look, width, m_viewerId, m_viewerType, m_teacherType,
                               base());
        m_posts.append(posts);
        return int(posts.size());
    }

    qint64 m_viewerId;
    int m_viewerType;
    qint64 m_teacherType = QVUserTool::currentTeacherType();
    FloorFeedLook m_look;
    FloorPosts m_posts{int(kScreen.width())};
    FloorPostDelegate m_delegate{m_posts, m_look, pictures()};
};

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
    const std::vector<int> scales = bench::dataScales();
    const int posts = kBench.records * *std::max_element(scales.cbegin(), scales.cend());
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

    const bench::PagedFigures feed = bench::measureScreen<FeedScreen>(serverThread, kBench);
    const bench::PagedFigures floor = bench::measureFloor(
        serverThread, kBench, [&] { return std::make_unique<FloorFeed>(base, viewerId, viewerType); });
    bench::printPagedFigures(kBench, feed, floor, bench::measureReference(kBench));
    return bench::exitCode();
}
