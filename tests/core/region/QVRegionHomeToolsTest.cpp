// The widget-free rules of the region tab: the module strip and bureau chooser geometry, the latest
// list's paging, the carousel items, the pages records open, the cache names, the examination news
// grouping and label, the channel actions and the consultations' expiry.
#include <functional>

#include <gtest/gtest.h>

#include "core/ShanghaiZoneFixture.h"
#include "core/region/QVAdviceExpiry.h"
#include "core/region/QVEdcChannelTool.h"
#include "core/region/QVExamNewsTool.h"
#include "core/region/QVHomeMenuLayout.h"
#include "core/region/QVRegionHomeTool.h"
#include "core/region/QVRegionListCache.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QString kRegionRoot = QStringLiteral("http://host/brell_spring_education/");

struct StripCase
{
    const char *scenario;
    qreal screenWidth;
    qsizetype count;
    qreal buttonWidth;
};

class RegionStripWidthTest : public ::testing::TestWithParam<StripCase>
{
};

// One to four modules share the screen; five or more take a fifth each. Would catch a strip that
// divides by the count past four (no scrolling) or always by five.
TEST_P(RegionStripWidthTest, ButtonWidth)
{
    const StripCase &c = GetParam();
    EXPECT_DOUBLE_EQ(QVHomeMenuLayout::stripButtonWidth(c.screenWidth, c.count), c.buttonWidth);
}

INSTANTIATE_TEST_SUITE_P(Strips, RegionStripWidthTest,
                         ::testing::Values(StripCase{"none", 375, 0, 75}, StripCase{"one", 375, 1, 375},
                                           StripCase{"two", 375, 2, 187.5},
                                           StripCase{"three on 320", 320, 3, 320.0 / 3},
                                           StripCase{"four", 375, 4, 93.75}, StripCase{"five", 375, 5, 75},
                                           StripCase{"seven scroll", 320, 7, 64}));

struct ChooserCase
{
    const char *scenario;
    int screenType;
    qreal panelWidth;
    qsizetype count;
    qreal contentHeight;
    qreal panelHeight;
};

class RegionChooserSizeTest : public ::testing::TestWithParam<ChooserCase>
{
};

// Rows of three 28-point buttons 10 points apart; the panel takes its content's height up to 250 and
// stops there, across a row that then scrolls into sight. Would catch a missing cap (20 bureaus need 276
// points), a row count that rounds the wrong way, or a panel that stops short of 250.
TEST_P(RegionChooserSizeTest, ContentAndPanelHeight)
{
    const ChooserCase &c = GetParam();
    const qreal width = QVHomeMenuLayout::chooserButtonWidth(c.screenType);
    const qreal content = QVHomeMenuLayout::chooserContentHeight(c.count, c.panelWidth, width);
    EXPECT_DOUBLE_EQ(content, c.contentHeight);
    EXPECT_DOUBLE_EQ(QVHomeMenuLayout::chooserPanelHeight(content), c.panelHeight);
}

INSTANTIATE_TEST_SUITE_P(Chooser, RegionChooserSizeTest,
                         ::testing::Values(ChooserCase{"empty list", 3, 375, 0, 0, 0},
                                           ChooserCase{"one row", 3, 375, 3, 48, 48},
                                           ChooserCase{"second row", 2, 320, 4, 86, 86},
                                           ChooserCase{"six rows", 3, 375, 18, 238, 238},
                                           ChooserCase{"twenty bureaus", 3, 375, 20, 276, 250},
                                           ChooserCase{"largest screen", 4, 414, 20, 276, 250}));

TEST(RegionChooserLayoutTest, ButtonsSitInThreeColumnsWithEvenGaps)
{
    EXPECT_EQ(QVHomeMenuLayout::chooserButtonWidth(4), 110);
    EXPECT_EQ(QVHomeMenuLayout::chooserButtonWidth(2), 90);
    // (375 - 3 × 90 - 20) / 2 = 42.5 between columns.
    EXPECT_EQ(QVHomeMenuLayout::chooserButtonFrame(0, 375, 90), QRectF(10, 10, 90, 28));
    EXPECT_EQ(QVHomeMenuLayout::chooserButtonFrame(4, 375, 90), QRectF(142.5, 48, 90, 28));
    EXPECT_EQ(QVHomeMenuLayout::chooserButtonFrame(5, 375, 90).right(), 365);
}

// The current bureau compares as a whole number; a record without an id is never current.
TEST(RegionChooserLayoutTest, CurrentBureauByWholeNumber)
{
    EXPECT_TRUE(QVHomeMenuLayout::isCurrentBureau({{"id", 1176}}, "1176"));
    EXPECT_TRUE(QVHomeMenuLayout::isCurrentBureau({{"id", "1176"}}, "1176"));
    EXPECT_FALSE(QVHomeMenuLayout::isCurrentBureau({{"id", 1177}}, "1176"));
    EXPECT_FALSE(QVHomeMenuLayout::isCurrentBureau({{"name", "x"}}, "0"));
}

// 20 rows while fewer than 20 show, then 40; the loader goes off from 40 on. Would catch an
// off-by-one at either edge.
TEST(RegionLatestPagingTest, RowsAndLoader)
{
    const std::pair<qsizetype, int> rows[] = {{0, 20}, {19, 20}, {20, 40}, {39, 40}, {40, 40}};
    for (const auto &[shown, asked] : rows)
        EXPECT_EQ(QVRegionHomeTool::rowsForPullUp(shown), asked) << shown;
    EXPECT_TRUE(QVRegionHomeTool::keepsLoaderAfter(39));
    EXPECT_FALSE(QVRegionHomeTool::keepsLoaderAfter(40));
    EXPECT_FALSE(QVRegionHomeTool::keepsLoaderAfter(41));
}

// Marquee and activity records get their pictures and their index as tag; other kinds get no item
// but keep the index of the records after them.
TEST(RegionCarouselTest, ItemsOfKnownKindsWithRecordIndex)
{
    const QVariantList records{QVariantMap{{"dataType", 0}, {"id", 5}, {"title", "甲"}},
                               QVariantMap{{"dataType", 7}, {"id", 6}, {"title", "乙"}},
                               QVariantMap{{"dataType", 1}, {"id", 9}, {"title", 42}}};
    const QVariantList items = QVRegionHomeTool::carouselItems(records, kRegionRoot, "1176");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).toMap().value("image").toString(), kRegionRoot + "file/1176/marquee2/5.jpg");
    EXPECT_EQ(items.at(0).toMap().value("tag").toLongLong(), 0);
    EXPECT_EQ(items.at(1).toMap().value("image").toString(), kRegionRoot + "file/activity/9/1.jpg");
    EXPECT_EQ(items.at(1).toMap().value("tag").toLongLong(), 2);
    EXPECT_EQ(items.at(1).toMap().value("title").toString(), "42");
    EXPECT_EQ(QVRegionHomeTool::logoUrl(kRegionRoot, "1180"), kRegionRoot + "file/1180/logo-v2.png?time=2");
}

struct RecordPageCase
{
    const char *scenario;
    QVariantMap record;
    QVRegionHomeTool::Page page;
};

class RegionRecordPageTest : public ::testing::TestWithParam<RecordPageCase>
{
};

TEST_P(RegionRecordPageTest, PageOfRecord)
{
    EXPECT_EQ(QVRegionHomeTool::pageFor(GetParam().record), GetParam().page);
}

using RegionPage = QVRegionHomeTool::Page;
INSTANTIATE_TEST_SUITE_P(
    Records, RegionRecordPageTest,
    ::testing::Values(
        RecordPageCase{"news", {{"dataType", 0}, {"moduleName", "news"}}, RegionPage::NewsWebPage},
        RecordPageCase{"notice", {{"dataType", "0"}, {"moduleName", "notice"}}, RegionPage::NoticeWebPage},
        RecordPageCase{"advice", {{"dataType", 0}, {"moduleName", "advice"}}, RegionPage::AdviceDetail},
        RecordPageCase{"other module", {{"dataType", 0}, {"moduleName", "weibo"}}, RegionPage::None},
        RecordPageCase{"activity", {{"dataType", 1}, {"moduleName", "news"}}, RegionPage::ActivityDetail},
        RecordPageCase{"other kind", {{"dataType", 2}, {"moduleName", "news"}}, RegionPage::None}));

TEST(RegionRecordPageTest, WebPageGetsTheModuleId)
{
    const QVariantMap info = QVRegionHomeTool::webPageInfo({{"id", 1}, {"moduleId", 710005}, {"title", "t"}});
    EXPECT_EQ(info.value("id").toInt(), 710005);
    EXPECT_EQ(info.value("title").toString(), "t");
}

// Every list's cache name carries the bureau (the notices: the region), so another bureau's copy is
// never read. Would catch a name shared by every bureau.
TEST(RegionListCacheTest, NamesDifferByBureau)
{
    const std::function<QString(const QString &)> names[] = {
        [](const QString &id) { return QVRegionHomeTool::latestListCacheName(id); },
        [](const QString &id) { return QVRegionListCache::newsList(1, id); },
        [](const QString &id) { return QVRegionListCache::examNews(id); },
        [](const QString &id) { return QVRegionListCache::examNewsOfKind("41", id); },
        [](const QString &id) { return QVRegionListCache::overview(id); },
        [](const QString &id) { return QVRegionListCache::adviceList(id); },
        [](const QString &id) { return QVRegionListCache::channels(id); },
        [](const QString &id) { return QVRegionListCache::noticeList(id.toLongLong() * 100); }};
    for (const auto &name : names) {
        EXPECT_NE(name("1176"), name("1177"));
        EXPECT_TRUE(name("1176").startsWith("get_"));
    }
    EXPECT_EQ(QVRegionListCache::noticeList(330100), "get_education_notice_list_330100");
}

QVariantMap examItem(const QVariant &type, const char *title)
{
    return {{"type", type}, {"typeName", QStringLiteral("kind %1").arg(type.toString())}, {"title", title}};
}

// Only neighbours of one kind share a group; kinds compare as whole numbers, whatever the first
// one is. Would catch grouping by kind over the whole answer.
TEST(RegionExamNewsTest, GroupsRunsOfOneKind)
{
    const QVariantList groups = QVExamNewsTool::groupByKind(
        {examItem(0, "a1"), examItem("0", "a2"), examItem(42, "b1"), examItem(0, "a3")});
    ASSERT_EQ(groups.size(), 3);
    const QList<int> sizes{2, 1, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(groups.at(i).toMap().value("typeData").toList().size(), sizes.at(i)) << i;
    EXPECT_EQ(groups.at(2).toMap().value("typeName").toString(), "kind 0");
    EXPECT_EQ(groups.at(1).toMap().value("type").toInt(), 42);
    EXPECT_TRUE(QVExamNewsTool::groupByKind({}).isEmpty());
}

TEST(RegionExamNewsTest, LabelWidthColourAndPicture)
{
    const QVExamNewsTool::LabelLayout narrow = QVExamNewsTool::labelLayout(100, 320);
    EXPECT_EQ(narrow.width, 100);
    EXPECT_FALSE(narrow.leftAligned);
    const QVExamNewsTool::LabelLayout wide = QVExamNewsTool::labelLayout(100.5, 320);
    EXPECT_EQ(wide.width, 240);
    EXPECT_TRUE(wide.leftAligned);
    EXPECT_EQ(QVExamNewsTool::labelColor(0), QColor(240, 112, 16));
    EXPECT_EQ(QVExamNewsTool::labelColor(4), QColor(32, 194, 219));
    EXPECT_EQ(QVExamNewsTool::labelColor(5), QColor(240, 0, 0));
    EXPECT_EQ(QVExamNewsTool::pictureName(6), "random6");
    EXPECT_EQ(QVExamNewsTool::pictureName(7), "random0");
}

struct ChannelCase
{
    const char *scenario;
    QVariantMap channel;
    QStringList titles;
};

class RegionChannelActionTest : public ::testing::TestWithParam<ChannelCase>
{
};

// Microblog, web site, WeChat, in that order, each only when present as non-empty text.
TEST_P(RegionChannelActionTest, ActionsInOrder)
{
    QStringList titles;
    for (const QVEdcChannelTool::Action &action : QVEdcChannelTool::actionsFor(GetParam().channel)) {
        titles << action.title;
        EXPECT_EQ(action.data, GetParam().channel.value(action.type).toString());
    }
    EXPECT_EQ(titles, GetParam().titles);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, RegionChannelActionTest,
    ::testing::Values(ChannelCase{"none", {{"name", "x"}}, {}},
                      ChannelCase{"empty microblog", {{"url", ""}}, {}},
                      ChannelCase{"WeChat only", {{"weixin", "edu_gzh"}}, {"官方微信：edu_gzh"}},
                      ChannelCase{"microblog and site",
                                  {{"officialUrl", "https://b"}, {"url", "https://a"}},
                                  {"官方微博", "官方网址"}},
                      ChannelCase{"all three",
                                  {{"weixin", "w"}, {"officialUrl", "https://b"}, {"url", "https://a"}},
                                  {"官方微博", "官方网址", "官方微信：w"}}));

struct ExpiryCase
{
    const char *scenario;
    QVariant endDate;
    bool expired;
};

class RegionAdviceExpiryTest : public ShanghaiZoneFixture, public ::testing::WithParamInterface<ExpiryCase>
{
};

// Today is 2026-03-15: the end date itself still takes opinions, the day before does not.
TEST_P(RegionAdviceExpiryTest, ExpiredAfterTheEndDate)
{
    EXPECT_EQ(QVAdviceExpiry::isExpired(GetParam().endDate), GetParam().expired);
}

INSTANTIATE_TEST_SUITE_P(Expiry, RegionAdviceExpiryTest,
                         ::testing::Values(ExpiryCase{"yesterday", "2026-03-14", true},
                                           ExpiryCase{"today", "2026-03-15", false},
                                           ExpiryCase{"later", "2026-04-30", false},
                                           ExpiryCase{"not a day", "soon", true}));

} // namespace
