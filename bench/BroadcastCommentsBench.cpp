// A class broadcast with 1,000 comments of mixed lengths from the simulated server, in a phone-sized
// window, offscreen: the time from the comment answer to the first frame painted (every row measured by
// the comment row's height rule, the header with its picture above them) and per scroll frame (a screen
// further, layout and painting forced). The first frame is set against the fair floor: the same screen
// as a Qt engineer writes it (a painted bar, a QListView whose model holds the same answer and whose
// delegate draws the header and every comment row with the same texts, wrapping, heights and pictures,
// and the comment field below), timed the same way in the same run; the goal is at most twice the floor.
// The bare table of as many plain rows is kept as an older comparison.
#include <cmath>
#include <cstdio>
#include <vector>

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QListView>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "SimServer.h"
#include "TableBench.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/TimeSeparate.h"
#include "core/class/QVClassStarTool.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimBroadcastRoutes.h"
#include "widgets/QVLook.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using bench::median;
using bench::pumpUntil;

namespace {

// Chosen during static initialisation, before main runs, which is why smoke() reads the process's
// command line itself: 1000 rows when measuring, 50 with `--smoke`.
const int kComments = bench::pick<int>(1000, 50);
// The comments main adds and the screen measureDetail() opens share this id. Were they to differ,
// the wait for kComments comments would run out and its check would fail.
constexpr qint64 kBenchBroadcast = 7110;
// An odd number of rounds, so median() answers the true middle: of 7 sorted times it takes index
// 3, with three on either side.
const int kRepeats = bench::pick(7, 1);
const QSizeF kScreen(375, 667);

// Not every measure fills every field: measureFloor() leaves frameMSecs at 0 and measureBare()
// leaves contentHeight at 0, so those zeros mean "not measured".
struct Figures
{
    double firstFrameMSecs = 0; // median, answer to first frame
    double frameMSecs = 0;      // median per scroll frame
    qreal contentHeight = 0;    // the header and every row, as laid out
};

// Comment `i` joins i % 6 + 1 parts, starting at part i % 4 and wrapping round. For i = 7 that is
// two parts, the fourth and then the first. Lengths run from one part to six, so the rows need
// different heights, and the same `i` gives the same text in every run.
QString commentText(int i)
{
    static const QStringList parts{
        QStringLiteral("收到，谢谢老师，"), QStringLiteral("孩子会准时到校 on time，"),
        QStringLiteral("我们在家也会提醒孩子注意饮食，"), QStringLiteral("请问下周还有安排吗？")};
    QString text;
    for (int k = 0; k <= i % 6; ++k)
        text += parts.at((i + k) % parts.size());
    return text;
}

// Opens the real screen once and lets it fetch its comments from the server, then replays that
// same answer for every round, so the network stays out of the times. It hands the broadcast and
// the answer out because measureFloor() must draw the very same data, and so has to run after
// this.
Figures measureDetail(QVariantMap *broadcast, QVariant *answerOut)
{
    Figures figures;
    Window window(kScreen);
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    auto *detail = new QVClassBroadcastDetailView();
    detail->setBroadcastId(kBenchBroadcast);
    navigation->pushViewController(detail, false);
    // pumpUntil() returns on its timeout as well, so the check below is what tells a loaded screen
    // from one that gave up. The comparison is "at least", as main only tops the comments up and
    // would leave a larger seed as it is.
    pumpUntil([detail] { return detail->commentData().size() >= kComments; });
    bench::check(detail->commentData().size() >= kComments, "the detail shows %d comments, not %d",
                 int(detail->commentData().size()), kComments);
    // Taken before the rounds, since each of them first hands the screen an empty list.
    const QVariant answer = detail->commentData();
    *broadcast = detail->broadcastContent();
    *answerOut = answer;
    TableView *table = detail->myTableView();
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        // Emptying the list, going back to the top and laying out happen before the timer starts,
        // so each round times the same step from no comments to all of them.
        detail->dealCommentDataWithData(QVariantList(), false);
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        // Layout and repaint are forced at once rather than left to the event loop, so the timer
        // stops only when the frame has been painted.
        detail->dealCommentDataWithData(answer, false);
        table->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench::saveShot(window, "broadcast-comments-app");
    figures.firstFrameMSecs = median(firsts);
    // Read while the last round's full answer is still in the table; main compares it with the
    // floor's height.
    figures.contentHeight = table->contentSize().height();
    figures.frameMSecs = median(bench::scrollThrough(table, window).frameMSecs);
    return figures;
}

// The same rounds as measureDetail() on a table of plain rows, with the row count switched from 0
// to kComments in place of an answer. No server takes part.
Figures measureBare()
{
    Figures figures;
    Window window(kScreen);
    auto *screen = new ZRMyViewController();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    bench::PlainRows rows;
    // Leaves 64 points above and 44 below, the same area the floor's list gets: 667 - 64 - 44 =
    // 559 points high.
    auto *table =
        new TableView(QRectF(0, 64, kScreen.width(), kScreen.height() - 64 - 44), TableView::Style::Plain);
    table->setDataSource(&rows);
    screen->view()->addSubview(table);
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        rows.rows = 0;
        table->reloadData();
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        rows.rows = kComments;
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    figures.frameMSecs = median(bench::scrollThrough(table, window).frameMSecs);
    // `rows` is declared after `window` and so is destroyed first; the table must not keep
    // pointing at it while the window is torn down.
    table->setDataSource(nullptr);
    return figures;
}

// ----- the fair floor

constexpr qreal kFloorMargin = 8;
// The header's fixed part ends above this: title from 4 to 28, line at 29.5, type mark from 40 to
// 58, speaker from 32 to 66. Moving any of them below 70 would run it into the text.
constexpr qreal kFloorTextTop = 70;
// Every picture takes this full height, however low its placeholder comes out once fitted.
constexpr qreal kFloorPictureHeight = 320;
constexpr qreal kFloorPictureGap = 10;

// The broadcast and its comments as the answers give them: row 0 is the broadcast, then a row a comment.
class FloorCommentModel : public QAbstractListModel
{
public:
    // Tells no view of the change, so call it before the model is given to the list, as
    // FloorCommentsWindow does; otherwise row 0 could keep a height measured for the old text.
    void setBroadcast(const QVariantMap &broadcast) { m_broadcast = broadcast; }
    // An answer that is not a list leaves the rows as they were; an empty list leaves the
    // broadcast's row alone.
    void setComments(const QVariant &answer)
    {
        if (answer.typeId() != QMetaType::QVariantList)
            return;
        // The reset makes the view drop its layout, so every row is measured again within the
        // timed part.
        beginResetModel();
        m_comments = answer.toList();
        endResetModel();
    }
    const QVariantMap &broadcast() const { return m_broadcast; }
    // Row 1 is the first comment, at index 0. A row outside the list, row 0 included, gives an
    // empty map.
    QVariantMap comment(int row) const { return m_comments.value(row - 1).toMap(); }
    int rowCount(const QModelIndex &parent) const override
    {
        // The model is flat, so a valid parent has no children. The 1 is the broadcast's row,
        // there even without comments.
        return parent.isValid() ? 0 : 1 + int(m_comments.size());
    }
    // Nothing is served by role: the delegate reads the model's maps directly for both measuring
    // and painting.
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    QVariantMap m_broadcast;
    QVariantList m_comments;
};

// Draws the broadcast (title over a line, the type mark, author and time, the speaker, the text wrapped,
// each picture's placeholder, a line under it all) and each comment (the head picture with round corners,
// name, time, the text wrapped within the width less 72 points, 删除 for a teacher), measuring the
// rows by the same rule.
class FloorCommentDelegate : public QStyledItemDelegate
{
public:
    // The model is kept by reference and read at each measure and paint, so it has to be alive
    // whenever the list lays out or draws.
    FloorCommentDelegate(const FloorCommentModel &model, qreal width, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_width(width)
    {
        // Pictures decoded once and kept as pixmaps of the size they are drawn at.
        const QPixmap head = bench::iconPixmap(QStringLiteral("defaultUserImage"), QSizeF(40, 40), 2);
        // size() counts device pixels, so the ratio is set before painting to let the 40 by 40
        // point coordinates below cover the whole pixmap. The fill is needed because a new
        // pixmap's content is undefined and the corners outside the clip are never drawn.
        m_head = QPixmap(head.size());
        m_head.setDevicePixelRatio(2);
        m_head.fill(Qt::transparent);
        {
            QPainter rounded(&m_head);
            rounded.setRenderHint(QPainter::Antialiasing);
            QPainterPath corners;
            corners.addRoundedRect(QRectF(0, 0, 40, 40), 3, 3);
            rounded.setClipPath(corners);
            rounded.drawPixmap(0, 0, head);
        }
        const QImage placeholder = Image::named(QStringLiteral("edc_notice_default"));
        // Fits the picture into 355 by 320 points, enlarging small ones too: 200 by 100 would
        // become 355 by 177.5.
        const QSizeF fitted = (placeholder.deviceIndependentSize())
                                  .scaled(QSizeF(m_width - 20, kFloorPictureHeight), Qt::KeepAspectRatio);
        m_placeholder = bench::iconPixmap(QStringLiteral("edc_notice_default"), fitted, 2);
        // The speaker's button shows its picture when the app has one.
        const QImage speaker = Image::named(QStringLiteral("notice_speaker"));
        if (!speaker.isNull())
            m_speaker =
                bench::iconPixmap(QStringLiteral("notice_speaker"), speaker.deviceIndependentSize(), 2);
    }

    // The list asks this for every row after a reset, so its cost is part of the first frame.
    // Heights are rounded up because QSize holds whole numbers: 51.2 becomes 52, and no text is
    // cut off.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.row() == 0)
            return QSize(int(m_width), int(std::ceil(headerHeight())));
        const QString text = m_model.comment(index.row()).value(QStringLiteral("description")).toString();
        const qreal textHeight =
            bench::wrappedTextHeight(text, m_body, m_width - QVClassStarTool::kCommentTextInset);
        // The minimum and the space around the text come from QVClassStarTool's constants rather
        // than copies of them, so the floor's rows follow a change made there.
        return QSize(int(m_width), int(std::ceil(std::max(QVClassStarTool::kCommentRowMinHeight,
                                                          QVClassStarTool::kCommentRowChrome + textHeight))));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        // Moves the origin to the row's corner, so paintHeader() and paintComment() work in
        // coordinates of the row. The view paints all rows with one painter, so without the
        // restore below the shift would carry over to the next row.
        painter->translate(option.rect.topLeft());
        painter->fillRect(QRectF(0, 0, option.rect.width(), option.rect.height()), Qt::white);
        painter->setRenderHint(QPainter::Antialiasing);
        if (index.row() == 0)
            paintHeader(*painter);
        else
            paintComment(*painter, m_model.comment(index.row()));
        painter->restore();
    }

private:
    // Serves both headerHeight() and paintHeader(), so the space reserved and the text drawn
    // cannot drift apart.
    qreal headerTextHeight() const
    {
        return bench::wrappedTextHeight(m_model.broadcast().value(QStringLiteral("description")).toString(),
                                        QVLook::textFont(), m_width - 2 * kFloorMargin);
    }
    // `pic` is read as a number of pictures. A missing or non-numeric value gives 0, and a
    // negative one is raised to 0 so that it cannot shrink the header.
    int pictureCount() const { return std::max(0, m_model.broadcast().value(QStringLiteral("pic")).toInt()); }
    // With a text 40 points high and two pictures: 70 + 40 + 10 + 2 * (320 + 10) = 780.
    qreal headerHeight() const
    {
        return kFloorTextTop + headerTextHeight() + kFloorPictureGap +
               pictureCount() * (kFloorPictureHeight + kFloorPictureGap);
    }

    void paintHeader(QPainter &painter) const
    {
        const QVariantMap &broadcast = m_model.broadcast();
        const qreal inner = m_width - 2 * kFloorMargin;
        painter.setPen(QVLook::titleTextColor());
        painter.setFont(QVLook::headingFont(true));
        painter.drawText(QRectF(kFloorMargin, 4, inner, 24), Qt::AlignLeft | Qt::AlignVCenter,
                         broadcast.value(QStringLiteral("title")).toString());
        painter.fillRect(QRectF(kFloorMargin, 29.5, inner, 0.5), QVLook::lineColor());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QVLook::tintColor());
        // Without a pen the mark is filled but not outlined; the pen must be set again before its
        // text is drawn.
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(kFloorMargin, 40, 56, 18), 3, 3);
        painter.setPen(Qt::white);
        painter.setFont(QVLook::captionFont());
        painter.drawText(QRectF(kFloorMargin, 40, 56, 18), Qt::AlignCenter, QStringLiteral("班级通知"));
        painter.setPen(QVLook::mutedColor());
        // Runs from x 72 for 247 points and so ends at 319, 8 points before the speaker's box at
        // 327.
        painter.drawText(
            QRectF(kFloorMargin + 64, 38, inner - 64 - 48, 22), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1 %2").arg(broadcast.value(QStringLiteral("createTeacherName")).toString(),
                                        TimeSeparate::timeAllWithTimeIntervalSince1970(
                                            broadcast.value(QStringLiteral("createTime")).toDouble())));
        // Needs both a voice of some length and a picture to draw: m_speaker stays null when the
        // app has no such image.
        if (broadcast.value(QStringLiteral("voiceLength")).toInt() != 0 && !m_speaker.isNull()) {
            const QRectF speaker(m_width - kFloorMargin - 40, 32, 40, 34);
            const QSizeF size = m_speaker.deviceIndependentSize();
            painter.drawPixmap(
                QPointF(speaker.center().x() - size.width() / 2, speaker.center().y() - size.height() / 2),
                m_speaker);
        }
        const qreal textHeight = headerTextHeight();
        painter.setPen(QVLook::titleTextColor());
        painter.setFont(QVLook::textFont());
        bench::drawWrappedText(painter, QRectF(kFloorMargin, kFloorTextTop, inner, textHeight),
                               broadcast.value(QStringLiteral("description")).toString());
        // `top` walks down by the same sums as headerHeight() and equals it after the last
        // picture, so the closing line sits on the header's last half point.
        qreal top = kFloorTextTop + textHeight + kFloorPictureGap;
        const QSizeF fitted = m_placeholder.deviceIndependentSize();
        for (int n = 0; n < pictureCount(); ++n) {
            // The placeholder is centred in its frame, and the row's white shows wherever it does
            // not fill it.
            const QRectF frame(10, top, m_width - 20, kFloorPictureHeight);
            painter.drawPixmap(
                QPointF(frame.center().x() - fitted.width() / 2, frame.center().y() - fitted.height() / 2),
                m_placeholder);
            top += kFloorPictureHeight + kFloorPictureGap;
        }
        painter.fillRect(QRectF(0, top - 0.5, m_width, 0.5), QVLook::lineColor());
    }

    void paintComment(QPainter &painter, const QVariantMap &comment) const
    {
        // 375 - 12 - 44 = 319, the left edge of 删除. The name and the time are given 319 - 60 - 5 =
        // 254 points, which keeps them 5 points clear of it.
        const qreal deleteX = m_width - 12 - 44;
        painter.drawPixmap(QPointF(10, 10), m_head);
        painter.setPen(QVLook::titleTextColor());
        painter.setFont(QVLook::bodyFont(true));
        painter.drawText(QRectF(60, 8, deleteX - 60 - 5, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         comment.value(QStringLiteral("createUserName")).toString());
        painter.setPen(QVLook::mutedColor());
        painter.setFont(QVLook::captionFont());
        painter.drawText(QRectF(60, 24, deleteX - 60 - 5, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         TimeSeparate::timeAllWithTimeIntervalSince1970(
                             comment.value(QStringLiteral("createTime")).toDouble()));
        // The signed-in teacher may remove every comment.
        painter.setPen(QVLook::tintColor());
        painter.drawText(QRectF(deleteX, 8, 44, 24), Qt::AlignCenter, QStringLiteral("删除"));
        const QString text = comment.value(QStringLiteral("description")).toString();
        // Must stay the width and font sizeHint() measures with; another wrapping here would need
        // a height the row was not given.
        const qreal textWidth = m_width - QVClassStarTool::kCommentTextInset;
        painter.setPen(QVLook::titleTextColor());
        painter.setFont(m_body);
        bench::drawWrappedText(
            painter, QRectF(60, 40, textWidth, bench::wrappedTextHeight(text, m_body, textWidth)), text);
    }

    const FloorCommentModel &m_model;
    qreal m_width;
    // Fonts made once, as the delegate's own.
    const QFont m_body = QVLook::bodyFont();
    QPixmap m_head;
    QPixmap m_placeholder;
    QPixmap m_speaker;
};

// The screen: the bar, the list of the broadcast and its comments, the comment field at the bottom.
class FloorCommentsWindow : public QWidget
{
public:
    explicit FloorCommentsWindow(const QVariantMap &broadcast)
    {
        resize(kScreen.toSize());
        // Qt no longer clears the window before painting, so the bar, the list and the field's
        // strip have to cover it between them.
        setAttribute(Qt::WA_OpaquePaintEvent);
        new bench::FloorBar(QStringLiteral("详情"), QStringLiteral("更多"), kScreen.width(), this);
        model.setBroadcast(broadcast);
        list = new QListView(this);
        list->setGeometry(0, 64, int(kScreen.width()), int(kScreen.height()) - 64 - 44);
        list->setFrameShape(QFrame::NoFrame);
        // Makes the scroll bar count in pixels, which contentHeight() relies on.
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Hidden bars leave the viewport the full 375 points the delegate wraps for; a hidden bar
        // still keeps its range.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setModel(&model);
        // A view does not take ownership of its delegate, so the list is made its parent to have
        // it deleted.
        list->setItemDelegate(new FloorCommentDelegate(model, kScreen.width(), list));
        auto *bar = new QWidget(this);
        bar->setGeometry(0, int(kScreen.height()) - 44, int(kScreen.width()), 44);
        bar->setAutoFillBackground(true);
        QPalette grey = bar->palette();
        grey.setColor(QPalette::Window, QColor::fromRgbF(0.921f, 0.921f, 0.921f));
        bar->setPalette(grey);
        auto *field = new QPlainTextEdit(bar);
        field->setGeometry(10, 5, int(kScreen.width()) - 20, 35);
        field->setFont(QVLook::textFont());
        field->setPlaceholderText(QStringLiteral("发表评论"));
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // What can be scrolled plus what is in view: a maximum of 9441 and a viewport of 559 give
    // 10000. The list must have been laid out first, and rows that all fit in view answer the
    // viewport's height rather than their own.
    qreal contentHeight() const { return list->verticalScrollBar()->maximum() + list->viewport()->height(); }

    FloorCommentModel model;
    QListView *list = nullptr;
};

// The rounds of measureDetail() on the floor's window: empty and painted outside the timer, then
// filled, laid out and painted inside it. Scrolling is not measured here.
Figures measureFloor(const QVariantMap &broadcast, const QVariant &answer)
{
    Figures figures;
    FloorCommentsWindow window(broadcast);
    bench::showAndExpose(window);
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        window.model.setComments(QVariantList());
        // After a reset the list would lay itself out later, from the event loop; calling it
        // directly puts the work where the timer expects it, here before the start and below
        // within the timed part.
        window.list->doItemsLayout();
        window.list->scrollToTop();
        window.repaint();
        QElapsedTimer timer;
        timer.start();
        window.model.setComments(answer);
        window.list->doItemsLayout();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench::saveShot(window, "broadcast-comments-floor");
    figures.firstFrameMSecs = median(firsts);
    figures.contentHeight = window.contentHeight();
    return figures;
}

} // namespace

// The order matters: the platform is chosen before the application exists, the scratch home is set
// before anything is signed in or cached, and the server is listening before its address is handed
// to the app.
int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    // Keeps running animations from adding work to the timed frames.
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    const int seeded =
        int(server->data()
                .recordsWhere(sim::kBroadcastCommentCollection, "broadcastId", double(kBenchBroadcast))
                .size());
    // Tops the seed's own comments up to kComments: with 3 already there it adds 997. Odd ones are
    // signed 张伟 with user type 1, even ones 陈志强 with type 0, and each is stamped 60000 later than
    // the one before.
    for (int i = seeded; i < kComments; ++i)
        server->data().insert(
            sim::kBroadcastCommentCollection,
            QJsonObject{{"broadcastId", kBenchBroadcast},
                        {"schoolId", 101},
                        {"createUserId", i % 2 ? 3001 : 2002},
                        {"createUserType", i % 2},
                        {"createUserName", i % 2 ? QStringLiteral("张伟") : QStringLiteral("陈志强")},
                        {"createUserUpdateTime", QString()},
                        {"createTime", 1773000000000.0 + i * 60000.0},
                        {"description", commentText(i)}});
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    // The class's teacher: a teacher's opening sends no receipt that would disturb the rounds.
    if (!bench::signIn(*server, QStringLiteral("13800000004"), 0))
        return 1;
    bench::loadNoPictures();

    QVariantMap broadcast;
    QVariant answer;
    // Interleaved: the app, its floor, again, so that a change of the machine's load falls on both.
    std::vector<double> ratios;
    // These keep the fastest pass of each side, chosen separately, so the two printed times may
    // come from different passes. The goal uses `ratios` instead, where both times belong to one
    // pass.
    Figures detail;
    Figures floor;
    for (int pass = 0; pass < bench::pick(3, 1); ++pass) {
        const Figures app = measureDetail(&broadcast, &answer);
        const Figures fair = measureFloor(broadcast, answer);
        // With passes of 1.8, 1.5 and 1.6 the goal is set against their median, 1.6.
        ratios.push_back(app.firstFrameMSecs / fair.firstFrameMSecs);
        std::printf("pass %d: %.2f ms the app, %.2f ms the floor\n", pass + 1, app.firstFrameMSecs,
                    fair.firstFrameMSecs);
        // Equal heights show that both lists laid out the same rows. A point or more apart counts
        // as a wrong answer and makes the bench fail, since the ratio would then compare different
        // work.
        bench::check(std::abs(app.contentHeight - fair.contentHeight) < 1,
                     "the floor's list is %.1f points high, the app's %.1f", fair.contentHeight,
                     app.contentHeight);
        // The first pass is taken as it is, because the fields start at 0 and no measured time
        // would be smaller.
        if (pass == 0 || app.firstFrameMSecs < detail.firstFrameMSecs)
            detail = app;
        if (pass == 0 || fair.firstFrameMSecs < floor.firstFrameMSecs)
            floor = fair;
    }
    // Measured once, after the passes, and only printed for comparison; it has no part in the
    // goal.
    const Figures bare = measureBare();
    std::printf(
        "broadcast with %d comments in %gx%g: %.2f ms answer to first frame, %.3f ms per scroll frame\n",
        kComments, kScreen.width(), kScreen.height(), detail.firstFrameMSecs, detail.frameMSecs);
    std::printf("fair floor (QListView and delegate, same rows): %.2f ms answer to first frame\n",
                floor.firstFrameMSecs);
    std::printf("bare table of %d rows: %.2f ms answer to first frame, %.3f ms per scroll frame\n", kComments,
                bare.firstFrameMSecs, bare.frameMSecs);
    std::printf("first frame ratio (broadcast detail / bare table): %.2f\n",
                detail.firstFrameMSecs / bare.firstFrameMSecs);
    std::printf("scroll frame ratio (broadcast detail / bare table): %.2f\n",
                detail.frameMSecs / bare.frameMSecs);
    bench::printLoadAverage();
    bench::printGoal("broadcast comments first frame / fair floor", median(ratios), {2});
    // Any check() that failed on the way, the loopback guard's included, turns this into 1.
    return bench::exitCode();
}
