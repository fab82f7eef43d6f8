#include <QFontMetricsF>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QtMath>

#include <gtest/gtest.h>

#include "class/ClassScreenFixture.h"
#include "core/QVTextMeasurer.h"
#include "core/feed/QVWeiboFeed.h"
#include "core/feed/QVWeiboPostLayout.h"
#include "feed/QVAddWeiboViewController.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVUserWeiboViewController.h"
#include "feed/QVWeiBoCell.h"
#include "feed/QVWeiBoCellDelegate.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/TableView.h"
#include "support/ComposerDoubles.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;

const QString kFeedPath = QStringLiteral("brell_spring/rest/weibo");
const QString kFeedCommentPath = QStringLiteral("brell_spring/rest/weiboComment");

struct FeedTaps : QVWeiBoCellDelegate
{
    void weiBoCell(QVWeiBoCell *, const QVariantMap &data, int type) override
    {
        codes << type;
        datas << data;
    }
    QList<int> codes;
    QVariantList datas;
};

void setViewer(qint64 userIndexType)
{
    platform::UserDefaults::standardUserDefaults().setInteger(
        userIndexType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
}

QVariantMap feedComment(qint64 id, qint64 userId, int userType, const QString &name, qint64 toUserId = 0,
                        const QString &toName = {})
{
    return {{"id", id},
            {"userId", userId},
            {"userType", userType},
            {"userName", name},
            {"toUserId", toUserId},
            {"toUserName", toName},
            {"description", "好的"}};
}

QVariantMap feedPost(int pictures, const QVariantList &zans, const QVariantList &comments,
                     const QString &className = QStringLiteral("一年级(1)班"))
{
    return {{"id", 6001},
            {"schoolId", 101},
            {"classesId", className.isEmpty() ? 0 : 1011},
            {"classesName", className},
            {"createUserId", 3001},
            {"createUserType", 0},
            {"createUserName", "陈志强"},
            {"createTime", 1773327600000.0},
            {"description", QString(40, QChar(0x5b66))},
            {"pic", pictures},
            {"zanList", zans},
            {"commentList", comments}};
}

class ClassFeedScreensTest : public class_test::ClassScreenFixture
{
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(10, 20));
    }
    void TearDown() override
    {
        QVTextMeasurer::resetCurrent();
        ClassScreenFixture::TearDown();
    }
    QVSchoolWeiBoViewController *openFeed(const QString &account, int userType)
    {
        signIn(account, userType);
        auto *screen = new QVClassWeiboViewController();
        screen->setTitle(QStringLiteral("班级圈"));
        show(screen);
        QVSchoolWeiBoViewController *list = screen->weiBoViewController();
        EXPECT_TRUE(support::pumpUntil([&] { return list->feed()->posts().size() == 20; }));
        support::pumpEvents();
        return list;
    }
    QVClassWeiboViewController *feedScreen() const
    {
        return qobject_cast<QVClassWeiboViewController *>(navigation->viewControllers().first());
    }
    static QVWeiBoCell *cellAt(QVSchoolWeiBoViewController *list, int row)
    {
        platform::ui::TableView *table = list->contentTableView();
        table->scrollToRowAtIndexPath(IndexPath(0, row), platform::ui::TableView::ScrollPosition::Top, false);
        support::pumpEvents();
        return qobject_cast<QVWeiBoCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // Puts a newer post at the top of the class feed and reloads the list, so every row moves down.
    void newPostOnTop(QVSchoolWeiBoViewController *list)
    {
        m_newerTime += 60000;
        const QJsonObject post = simServer().data().insert("weibo", QJsonObject{{"classesId", 1011},
                                                                                {"schoolId", 101},
                                                                                {"createUserId", 2002},
                                                                                {"createUserType", 0},
                                                                                {"description", "新的一条"},
                                                                                {"createTime", m_newerTime}});
        const QVariant id = post.value("id").toVariant();
        list->refreshCurrentWeiBoList();
        ASSERT_TRUE(support::pumpUntil([&] { return list->feed()->postAt(0).value("id") == id; }));
        support::pumpEvents();
    }
    static void send(QVInputBarView *bar, const QString &text)
    {
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
        support::pumpEvents();
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
    static void dismissAlerts()
    {
        while (!AlertView::visibleAlerts().isEmpty()) {
            AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(1, false);
            support::pumpEvents();
        }
    }
    platform::DateFormatter formatter{QStringLiteral("yyyy年MM月dd日 HH:mm")};
    double m_newerTime = 1773500000000.0;
};

struct FeedFillCase
{
    const char *scenario;
    int pictures;
    int zans;
    int comments;
    QString className;
};

class WeiBoCellFillTest : public ClassFeedScreensTest, public ::testing::WithParamInterface<FeedFillCase>
{
};

// One fill shows what the post holds and nothing a previous fill left (the row first showed a post
// with nine pictures, likes and comments): exactly its pictures in rows of three, the arrow and the box
// only with likes or comments, the class label only for a class post, and the parts where the measures
// put them.
TEST_P(WeiBoCellFillTest, FillsFromThePostAlone)
{
    const FeedFillCase &c = GetParam();
    setViewer(1);
    QVariantList zans;
    for (int i = 0; i < c.zans; ++i)
        zans << QVariantMap{
            {"userId", 3100 + i}, {"userType", 1}, {"userName", QStringLiteral("家长%1").arg(i)}};
    QVariantList comments;
    for (int i = 0; i < c.comments; ++i)
        comments << feedComment(9800 + i, 3100 + i, 1, QStringLiteral("家长%1").arg(i));
    QVWeiBoCell cell;
    cell.setViewWithInfo(feedPost(9, {zans.value(0), zans.value(0)}, {feedComment(1, 2, 1, "甲")}), formatter,
                         6);
    const QVariantMap post = feedPost(c.pictures, zans, comments, c.className);
    cell.setViewWithInfo(post, formatter, 6);

    const QVWeiboPostLayout layout(post, 375);
    EXPECT_EQ(cell.imageUrls().size(), c.pictures);
    EXPECT_EQ(cell.weiBoImagesView()->isHidden(), c.pictures == 0);
    if (c.pictures > 0) {
        EXPECT_DOUBLE_EQ(cell.weiBoImagesView()->frame().height(),
                         QVWeiboPostLayout::pictureGridHeight(c.pictures));
        EXPECT_TRUE(cell.imageUrls().last().endsWith(
            QStringLiteral("/weibo/202603/6001/%1.jpg").arg(c.pictures - 1)));
    }
    EXPECT_DOUBLE_EQ(cell.weiBoToolView()->frame().top(), layout.toolRowTop());
    EXPECT_EQ(cell.arrowImageView()->isHidden(), c.zans == 0 && c.comments == 0);
    EXPECT_EQ(cell.weiBoZansView()->isHidden(), c.zans == 0);
    EXPECT_EQ(cell.weiBoCommentView()->isHidden(), c.comments == 0);
    EXPECT_EQ(cell.commentRows().size(), c.comments);
    if (c.comments > 0) {
        EXPECT_DOUBLE_EQ(cell.weiBoCommentView()->frame().bottom() + 20, layout.rowHeight());
    } else if (c.zans > 0) {
        EXPECT_DOUBLE_EQ(cell.weiBoZansView()->frame().bottom() + 1 + 20, layout.rowHeight());
    }
    EXPECT_EQ(cell.classNameLabel()->isHidden(), c.className.isEmpty());
    if (!c.className.isEmpty()) {
        // The class tag sits on the name's line, with room over and under its text's ink: a tag as
        // tight as the text let its brackets touch its edges.
        const QRectF tag = cell.classNameLabel()->frame();
        const QRectF ink = QFontMetricsF(cell.classNameLabel()->font()).tightBoundingRect(c.className);
        EXPECT_DOUBLE_EQ(tag.center().y(), cell.userNickNameLabel()->frame().center().y());
        EXPECT_GE(tag.height() - ink.height(), 4) << tag.height() << " for ink " << ink.height();
    }
    EXPECT_EQ(cell.weiBoTimeLabel()->text(),
              formatter.stringFromDate(QDateTime::fromMSecsSinceEpoch(1773327600000)));
}

INSTANTIATE_TEST_SUITE_P(
    Fills, WeiBoCellFillTest,
    ::testing::Values(FeedFillCase{"bare school post", 0, 0, 0, QString()},
                      FeedFillCase{"four pictures", 4, 0, 0, QStringLiteral("一年级(1)班")},
                      FeedFillCase{"likes alone", 1, 2, 0, QStringLiteral("一年级(1)班")},
                      FeedFillCase{"likes and comments", 7, 3, 2, QStringLiteral("一年级(1)班")}));

// A post's thumbnails are square tiles that a photo covers whatever its shape; a wide photo that kept
// its proportions showed as a thin strip inside its tile, and tiles of different photos looked jagged.
TEST_F(ClassFeedScreensTest, ThumbnailsCoverTheirSquareTiles)
{
    setViewer(1);
    QVWeiBoCell cell;
    cell.setViewWithInfo(feedPost(4, {}, {}, QStringLiteral("一年级(1)班")), formatter, 6);
    const QList<QSize> photos{QSize(160, 90), QSize(30, 90), QSize(20, 20), QSize(400, 100)};
    for (int i = 0; i < photos.size(); ++i) {
        auto *tile = qobject_cast<platform::ui::Button *>(
            cell.weiBoImagesView()->viewWithTag(QVWeiBoCell::kPictureTagBase + i));
        ASSERT_NE(tile, nullptr) << i;
        QImage photo(photos[i], QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        tile->setImage(photo);
        EXPECT_EQ(tile->imageView()->frame(), QRectF(QPointF(0, 0), tile->frame().size())) << i;
        EXPECT_DOUBLE_EQ(tile->frame().width(), tile->frame().height()) << i;
    }
}

// Scrolling fills a row again and again: the row keeps the picture tiles and comment rows it made and
// hides those a post does not use (a hidden tile holding no picture), and the next post with more shows
// them again with its own. Would catch tiles and rows made anew on every fill.
TEST_F(ClassFeedScreensTest, RefillsKeepTheRowsTilesAndCommentRows)
{
    setViewer(1);
    QVWeiBoCell cell;
    const QVariantList two{feedComment(1, 2, 1, "甲"), feedComment(3, 4, 1, "乙")};
    auto tileAt = [&cell](int i) {
        return qobject_cast<platform::ui::Button *>(
            cell.weiBoImagesView()->viewWithTag(QVWeiBoCell::kPictureTagBase + i));
    };
    cell.setViewWithInfo(feedPost(9, {}, two), formatter, 6);
    QList<QPointer<platform::ui::Button>> tiles, rows;
    for (int i = 0; i < 9; ++i)
        tiles << tileAt(i);
    for (platform::ui::Button *row : cell.commentRows())
        rows << row;
    ASSERT_EQ(rows.size(), 2);

    QVariantMap fewer = feedPost(2, {}, {feedComment(5, 6, 1, "丙")});
    fewer.insert("id", 6002);
    cell.setViewWithInfo(fewer, formatter, 6);
    for (int i = 0; i < 9; ++i) {
        ASSERT_FALSE(tiles.at(i).isNull()) << i;
        EXPECT_EQ(tileAt(i), tiles.at(i)) << i;
        EXPECT_EQ(tiles.at(i)->isHidden(), i >= 2) << i;
        if (i >= 2) {
            EXPECT_TRUE(tiles.at(i)->image(Control::StateNormal).isNull()) << i;
        }
    }
    ASSERT_EQ(cell.commentRows().size(), 1);
    EXPECT_EQ(cell.commentRows().at(0), rows.at(0));
    ASSERT_FALSE(rows.at(1).isNull());
    EXPECT_TRUE(rows.at(1)->isHidden());
    const auto *label = qobject_cast<platform::ui::StyledLabel *>(
        cell.commentRows().at(0)->viewWithTag(QVWeiBoCell::kCommentLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("丙：好的"));

    cell.setViewWithInfo(feedPost(9, {}, two), formatter, 6);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(tileAt(i), tiles.at(i)) << i;
        EXPECT_FALSE(tiles.at(i)->isHidden()) << i;
    }
    EXPECT_EQ(cell.commentRows(), QList<platform::ui::Button *>({rows.at(0), rows.at(1)}));
    EXPECT_FALSE(rows.at(1)->isHidden());
    EXPECT_EQ(cell.imageUrls().size(), 9);
}

// The head picture and the thumbnails ask the loader for the size they are drawn at (in device
// pixels), so a photo is decoded small for its tile rather than whole. Would catch a row that asks for
// whole photos.
TEST_F(ClassFeedScreensTest, PicturesAreAskedForAtTheSizeDrawn)
{
    setViewer(1);
    QHash<QString, QSize> asked;
    platform::ui::ImageView::setSizedUrlLoader(
        [&asked](const QUrl &url, const QSize &cover, std::function<void(const QImage &)>) {
            asked.insert(url.toString(), cover);
            return platform::ui::ImageView::CancelHandle([] {});
        });
    QVWeiBoCell cell;
    cell.setViewWithInfo(feedPost(3, {}, {}), formatter, 6);
    const qreal ratio = cell.devicePixelRatioF();
    const int tile = qCeil(QVWeiboPostLayout::kPictureSide * ratio), head = qCeil(36 * ratio);
    ASSERT_EQ(cell.imageUrls().size(), 3);
    for (const QString &url : cell.imageUrls())
        EXPECT_EQ(asked.value(url), QSize(tile, tile)) << qPrintable(url);
    EXPECT_EQ(asked.value(QVWeiboFeed::headUrl(cell.post())), QSize(head, head));
    EXPECT_EQ(asked.size(), 4);
}

// The row's codes and who counts as the viewer: a parent whose id equals a teacher's id is neither the
// teacher post's author (no delete button) nor the writer of the teacher's comment (a reply, code 5);
// the parent's own comment offers deletion (code 4) and the parent's like shows "   已赞". The fourth
// picture opens the browser at the large picture 3.
TEST_F(ClassFeedScreensTest, CodesAndTheViewerComparedByRoleAndId)
{
    signIn("13800000002", 1); // parent 3001
    const QVariantList comments{feedComment(71, 3001, 0, "陈老师"),
                                feedComment(72, 3001, 1, "张伟", 3001, "陈老师")};
    const QVariantList zans{QVariantMap{{"userId", 3001}, {"userType", 1}, {"userName", "张伟"}}};
    QVWeiBoCell cell;
    FeedTaps taps;
    cell.setDelegate(&taps);
    cell.setViewWithInfo(feedPost(4, zans, comments), formatter, 6);
    EXPECT_TRUE(cell.deleteButton()->isHidden());
    EXPECT_TRUE(cell.didZan());
    EXPECT_EQ(cell.weiBoZanButton()->title(Control::StateNormal), QStringLiteral("   已赞"));
    EXPECT_EQ(cell.weiBoZanUserNamesLabel()->text(), QStringLiteral("♡ 张伟"));

    cell.commentRows().at(0)->sendActions(Control::TouchUpInside);
    cell.commentRows().at(1)->sendActions(Control::TouchUpInside);
    for (platform::ui::Button *button : {cell.deleteButton(), cell.weiBoZanButton(), cell.weiBoShareButton(),
                                         cell.weiBoCommentButton(), cell.userHeadButton()})
        button->sendActions(Control::TouchUpInside);
    EXPECT_EQ(taps.codes, QList<int>({5, 4, 0, 1, 2, 3, 6}));
    EXPECT_EQ(taps.datas.at(0).toMap().value("id"), 71);
    EXPECT_EQ(taps.datas.at(1).toMap().value("id"), 72);
    const auto *label = qobject_cast<platform::ui::StyledLabel *>(
        cell.commentRows().at(1)->viewWithTag(QVWeiBoCell::kCommentLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("张伟回复陈老师：好的"));
    ASSERT_EQ(label->styledRanges().size(), 2);
    EXPECT_EQ(label->styledRanges().at(1).start, 4);

    QVariantMap own = feedPost(0, {}, {});
    own.insert("createUserType", 1);
    cell.setViewWithInfo(own, formatter, 6);
    EXPECT_FALSE(cell.deleteButton()->isHidden());
    EXPECT_FALSE(cell.didZan());
    EXPECT_EQ(cell.weiBoZanButton()->title(Control::StateNormal), QStringLiteral("   赞"));
}

struct ToolGapCase
{
    const char *scenario;
    bool liked;
};

class WeiBoToolGapTest : public ClassFeedScreensTest, public ::testing::WithParamInterface<ToolGapCase>
{
protected:
    // From the right edge of a tool button's picture to the first ink of its word, past the title's
    // leading blanks.
    static qreal gap(platform::ui::Button *button)
    {
        const QString title = button->title(Control::StateNormal);
        const qsizetype blanks = title.size() - QStringView(title).trimmed().size();
        const qreal blankWidth =
            QFontMetricsF(button->titleLabel()->font()).horizontalAdvance(title.left(blanks));
        return button->titleLabel()->frame().left() + blankWidth - button->imageView()->frame().right();
    }
};

// The like title begins with three blanks and the others with one; drawn as they are, the heart stood
// three blanks away from its word while the other pictures stand one blank away from theirs.
TEST_P(WeiBoToolGapTest, TheLikeWordStandsAsNearItsPictureAsTheOthers)
{
    signIn("13800000002", 1); // parent 3001
    const QVariantList zans{QVariantMap{{"userId", GetParam().liked ? 3001 : 3002}, {"userType", 1}}};
    QVWeiBoCell cell;
    cell.setViewWithInfo(feedPost(0, zans, {}), formatter, 6);
    ASSERT_EQ(cell.didZan(), GetParam().liked);
    ASSERT_TRUE(cell.weiBoZanButton()->title(Control::StateNormal).startsWith(QStringLiteral("   ")));

    const qreal shareGap = gap(cell.weiBoShareButton());
    EXPECT_GT(shareGap, 0);
    for (platform::ui::Button *button : {cell.weiBoZanButton(), cell.weiBoCommentButton()})
        EXPECT_NEAR(gap(button), shareGap, 0.5) << button->title(Control::StateNormal).toStdString();
    // The picture and the word, without the blanks, stay in the middle of the button.
    platform::ui::Button *zan = cell.weiBoZanButton();
    const qreal inkRight = zan->titleLabel()->frame().right();
    EXPECT_NEAR((zan->imageView()->frame().left() + inkRight) / 2, zan->bounds().center().x(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Likes, WeiBoToolGapTest,
                         ::testing::Values(ToolGapCase{"not liked", false}, ToolGapCase{"liked", true}));

// Rows are filled for their own post, also after scrolling reuses them, and a height is kept per row,
// the one the row's measures give.
TEST_F(ClassFeedScreensTest, RowsShowTheirOwnPostsAndKeepTheirHeights)
{
    QVSchoolWeiBoViewController *list = openFeed("13800000002", 1);
    for (int row : {0, 7, 15, 19, 3}) {
        QVWeiBoCell *cell = cellAt(list, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->post(), list->feed()->postAt(row)) << row;
        EXPECT_TRUE(list->hasCachedHeight(row));
        EXPECT_DOUBLE_EQ(list->contentTableView()->rectForRowAtIndexPath(IndexPath(0, row)).height(),
                         QVWeiboPostLayout(list->feed()->postAt(row), 375).rowHeight());
    }
}

// A pull-up appends its page without reloading the list: the rows on screen keep their cells (they are
// not filled again, their pictures not asked for again) and every row above keeps its height; only the
// page's own rows are measured, beforehand on a worker. A whole reload here refilled the screen each time
// a page came; a page measured as its rows were inserted laid out all its texts in the frame it came on.
TEST_F(ClassFeedScreensTest, AnAppendedPageKeepsTheRowsAbove)
{
    for (int i = 0; i < 25; ++i)
        simServer().data().insert("weibo", QJsonObject{{"classesId", 1011},
                                                       {"schoolId", 101},
                                                       {"createUserId", 2002},
                                                       {"createUserType", 0},
                                                       {"description", QStringLiteral("第%1条").arg(i)},
                                                       {"pic", i % 4},
                                                       {"createTime", 1772000000000.0 - i * 60000.0}});
    QVSchoolWeiBoViewController *list = openFeed("13800000002", 1);
    platform::ui::TableView *table = list->contentTableView();
    cellAt(list, 17);
    QHash<int, platform::ui::TableViewCell *> shown;
    for (const IndexPath &indexPath : table->indexPathsForVisibleRows())
        shown.insert(indexPath.row(), table->cellForRowAtIndexPath(indexPath));
    ASSERT_FALSE(shown.isEmpty());
    QList<qreal> heights;
    for (int row = 0; row < 20; ++row)
        heights << table->rectForRowAtIndexPath(IndexPath(0, row)).height();
    const qint64 reloads = table->wholeReloads();
    const qint64 measured = table->rowsMeasured();
    const int measuredHere = list->rowHeightsMeasured();

    list->requestWeiboDataWhenPullBottom();
    ASSERT_TRUE(support::pumpUntil([&] { return list->feed()->posts().size() > 20; }));
    support::pumpEvents();
    const int count = int(list->feed()->posts().size());
    ASSERT_EQ(table->numberOfRowsInSection(0), count);
    EXPECT_EQ(table->wholeReloads(), reloads);
    EXPECT_EQ(table->rowsMeasured() - measured, count - 20);
    EXPECT_EQ(list->rowHeightsMeasured(), measuredHere);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath(0, it.key())), it.value()) << it.key();
        EXPECT_EQ(static_cast<QVWeiBoCell *>(it.value())->post(), list->feed()->postAt(it.key()));
    }
    for (int row = 0; row < 20; ++row)
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath(0, row)).height(), heights.at(row)) << row;
    for (int row = 20; row < count; ++row) {
        QVWeiBoCell *cell = cellAt(list, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->post(), list->feed()->postAt(row)) << row;
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(IndexPath(0, row)).height(),
                         QVWeiboPostLayout(list->feed()->postAt(row), 375).rowHeight())
            << row;
    }
}

// An action works on the post it started on: after a reload moved every row down, the comment goes to
// the post whose bar was opened and the deletion to the post that was asked about.
TEST_F(ClassFeedScreensTest, ActionsKeepThePostTheyStartedOn)
{
    QVSchoolWeiBoViewController *list = openFeed("13800000001", 0);
    QVWeiBoCell *cell = cellAt(list, 0);
    const QVariant commented = cell->post().value("id");
    cell->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    QPointer<QVInputBarView> bar = list->inputBarView();
    ASSERT_NE(bar, nullptr);
    newPostOnTop(list);
    ASSERT_NE(list->feed()->postAt(0).value("id"), commented);
    send(bar, QStringLiteral("这条评论给原来那条"));
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("POST", kFeedCommentPath) == 1; }));
    EXPECT_EQ(sim().requests("POST", kFeedCommentPath).last().value("weiboId"), commented.toString());

    cell = cellAt(list, 0);
    const QVariant asked = cell->post().value("id");
    cell->deleteButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_EQ(alertTexts(), QStringList({QStringLiteral("确定删除此微博？")}));
    AlertView *alert = AlertView::visibleAlerts().first();
    newPostOnTop(list);
    alert->clickButtonAtIndex(0);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("DELETE", kFeedPath + "/:id") == 1; }));
    EXPECT_EQ(sim().requests("DELETE", kFeedPath + "/:id").last().path, kFeedPath + "/" + asked.toString());
}

// A write runs on its own client: a pull-down started while a like is on its way neither cancels it nor
// is cancelled; both arrive and the like counts. The composer sends once while its upload runs.
TEST_F(ClassFeedScreensTest, WritesAreNotCancelledByLaterLoads)
{
    QVSchoolWeiBoViewController *list = openFeed("13800000002", 1);
    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = QStringLiteral("brell_spring/rest/weiboZan/:id/zan");
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVWeiBoCell *cell = cellAt(list, 0);
    const qint64 postId = cell->post().value("id").toLongLong();
    cell->weiBoZanButton()->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
    const int before = requestCount("GET", kFeedPath);
    list->requestWeiboDataWhenPullTop();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kFeedPath) == before + 1; }));
    simServer().removeFault(held);
    EXPECT_EQ(simServer().releaseHeld(), 1);
    ASSERT_TRUE(support::pumpUntil([&] { return list->runningWriteCount() == 0; }));
    EXPECT_FALSE(simServer().data().recordsWhere("weiboZans", "weiboId", double(postId)).isEmpty());
    ASSERT_TRUE(support::pumpUntil([&] { return cellAt(list, 0)->didZan(); }));

    // "发布" is off while the upload runs: a second press sends nothing more.
    auto *composer = new QVAddWeiboViewController();
    navigation->pushViewController(composer, false);
    support::pumpEvents();
    composer->contentTextView()->setText(QStringLiteral("一条新微博"));
    hold.method = QStringLiteral("POST");
    hold.path = kFeedPath;
    sim().addFault(hold);
    composer->postButton()->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(support::pumpUntil([&] { return simServer().heldCount() == 1; }));
    EXPECT_FALSE(composer->postButton()->isEnabled());
    composer->postWeibo();
    support::pumpEvents();
    simServer().clearFaults();
    simServer().releaseHeld();
    ASSERT_TRUE(support::pumpUntil([&] { return topScreen() != composer; }));
    EXPECT_EQ(requestCount("POST", kFeedPath), 1);
}

// A write the server refuses says the server's reason and reloads nothing; a comment refused for its
// length alerts and keeps its text for the next opening of that post's bar.
TEST_F(ClassFeedScreensTest, RefusedWritesChangeNothingAndKeepTheText)
{
    QVSchoolWeiBoViewController *list = openFeed("13800000002", 1);
    int row = 0;
    while (list->feed()->postAt(row).value("createUserType").toInt() == 1)
        ++row;
    QVWeiBoCell *cell = cellAt(list, row);
    ASSERT_TRUE(cell->deleteButton()->isHidden());
    // The button is hidden; the list still refuses nothing itself and the server says no.
    list->weiBoCell(cell, {}, 0);
    support::pumpEvents();
    ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
    const int loads = requestCount("GET", kFeedPath);
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    ASSERT_TRUE(support::pumpUntil([&] { return noticeText() == QStringLiteral("只能删除自己的微博"); }));
    ASSERT_TRUE(support::pumpUntil([&] { return list->runningWriteCount() == 0; }));
    // No reload follows: the list asks nothing more of the server.
    EXPECT_FALSE(support::pumpUntil([&] { return requestCount("GET", kFeedPath) > loads; }, 300));

    // The same for a refusal that comes with a success status.
    sim().addFault(support::answerWith("POST", "brell_spring/rest/weiboZan/:id/zan", 200,
                                       R"({"success": false, "message": "点赞太频繁"})"));
    const int likedLoads = requestCount("GET", kFeedPath);
    cellAt(list, 0)->weiBoZanButton()->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(support::pumpUntil([&] { return noticeText() == QStringLiteral("点赞太频繁"); }));
    ASSERT_TRUE(support::pumpUntil([&] { return list->runningWriteCount() == 0; }));
    EXPECT_FALSE(support::pumpUntil([&] { return requestCount("GET", kFeedPath) > likedLoads; }, 300));
    simServer().clearFaults();

    cellAt(list, 2)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    const QString tooLong(256, QChar(u'字'));
    send(list->inputBarView(), tooLong);
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("微博不能超过256个字")}));
    dismissAlerts();
    EXPECT_EQ(requestCount("POST", kFeedCommentPath), 0);
    cellAt(list, 2)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(list->inputBarView()->textView()->text(), tooLong);
    // Another post's bar is empty.
    list->dismissInputView();
    cellAt(list, 3)->weiBoCommentButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(list->inputBarView()->textView()->text(), QString());
}

// The author's page opens with the parent list (2) for a parent's post and the teacher list (3) for a
// teacher's, with the author's id and name.
TEST_F(ClassFeedScreensTest, AuthorPageByTheAuthorsRole)
{
    QVSchoolWeiBoViewController *list = openFeed("13800000002", 1);
    for (int wanted : {1, 0}) {
        int row = 0;
        while (list->feed()->postAt(row).value("createUserType").toInt() != wanted)
            ++row;
        QVWeiBoCell *cell = cellAt(list, row);
        cell->userHeadButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        auto *page = qobject_cast<QVUserWeiboViewController *>(topScreen());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->weiboType(), wanted == 1 ? 2 : 3);
        EXPECT_EQ(page->weiboUserId(), cell->post().value("createUserId"));
        EXPECT_EQ(page->userNickName(), cell->post().value("createUserName").toString());
        navigation->popViewControllerAnimated(false);
        support::pumpEvents();
    }
}

// The composer refuses an empty text and one over 300 characters without sending; the scroll-to-top
// button shows once the list has scrolled more than a screen less the bar.
TEST_F(ClassFeedScreensTest, ComposerBoundsAndTheTopButton)
{
    QVSchoolWeiBoViewController *list = openFeed("13800000002", 1);
    QVClassWeiboViewController *screen = feedScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->scrollToTopButton()->isHidden());
    list->contentTableView()->setContentOffset(QPointF(0, 700));
    support::pumpEvents();
    EXPECT_FALSE(screen->scrollToTopButton()->isHidden());
    list->contentTableView()->setContentOffset(QPointF(0, 600));
    support::pumpEvents();
    EXPECT_TRUE(screen->scrollToTopButton()->isHidden());

    screen->addWiboButtonPressed();
    support::pumpEvents();
    auto *composer = qobject_cast<QVAddWeiboViewController *>(topScreen());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->weiboType(), 0);
    composer->postWeibo();
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("请输入内容")}));
    dismissAlerts();
    composer->contentTextView()->setText(QString(301, QChar(u'字')));
    composer->postWeibo();
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", kFeedPath), 0);
}

} // namespace
