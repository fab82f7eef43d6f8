// The widget-free rules of the consulting questions, the service page, the walk from a region to its
// schools and the module routing with the container's embedding and pills.
#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/region/QVConsultTool.h"
#include "core/region/QVRegionIntroTool.h"
#include "core/region/QVRegionMenuRoute.h"
#include "core/region/QVServiceTool.h"
#include "core/region/QVTopMenuLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QVariantMap consultRecord(qint64 id, qint64 userId)
{
    return {{"id", id}, {"userId", userId}, {"title", QStringLiteral("t%1").arg(id)}};
}

// Signed in, the user's own questions (by "userId", a number or its text) go to the first section and
// the rest to the second, each in the answer's order; signed out everything is "other". Would catch a
// split by position, a text id never matching, or a signed-out user (id 0) owning questions of user 0.
TEST(RegionConsultToolTest, SplitsOwnQuestionsFromOthers)
{
    const QVariantList answer{consultRecord(1, 7), consultRecord(2, 8), consultRecord(3, 0),
                              QVariantMap{{"id", 4}, {"userId", "7"}}};
    const QVConsultTool::Sections mine = QVConsultTool::split(answer, true, 7);
    ASSERT_EQ(mine.mine.size(), 2);
    EXPECT_EQ(mine.mine.at(0).toMap().value("id").toInt(), 1);
    EXPECT_EQ(mine.mine.at(1).toMap().value("id").toInt(), 4);
    ASSERT_EQ(mine.others.size(), 2);
    EXPECT_EQ(mine.others.at(0).toMap().value("id").toInt(), 2);

    const QVConsultTool::Sections signedOut = QVConsultTool::split(answer, false, 0);
    EXPECT_TRUE(signedOut.mine.isEmpty());
    EXPECT_EQ(signedOut.others.size(), 4);

    EXPECT_TRUE(QVConsultTool::split(QVariantMap{{"id", 1}}, true, 7).others.isEmpty());
    EXPECT_EQ(QVConsultTool::headerHeight(false), 0);
    EXPECT_EQ(QVConsultTool::headerHeight(true), 44);
}

// The list asks for the user's questions only when signed in, and caches per bureau; the detail per
// question. A shared list name would show the bureau seen last after a change of bureau.
TEST(RegionConsultToolTest, RequestAndCacheNames)
{
    EXPECT_FALSE(QVConsultTool::listParameters("1176", false, 0).contains("userId"));
    const QVariantMap signedIn = QVConsultTool::listParameters("1176", true, 3001);
    EXPECT_EQ(signedIn.value("userId").toLongLong(), 3001);
    EXPECT_EQ(signedIn.value("rows").toInt(), 100);
    EXPECT_EQ(signedIn.value("page").toInt(), 0);
    EXPECT_NE(QVConsultTool::listCacheName("1176"), QVConsultTool::listCacheName("1177"));
    EXPECT_TRUE(QVConsultTool::listCacheName("1176").contains("1176"));
    EXPECT_EQ(QVConsultTool::detailCacheName(9001), QStringLiteral("get_question_detail_9001"));
    EXPECT_EQ(QVConsultTool::askerLine(""), QString());
    EXPECT_EQ(QVConsultTool::askerLine("张伟"), QStringLiteral("咨询人：张伟"));
}

struct AskCase
{
    const char *scenario;
    QString title;
    QString content;
    QString problem;
};

class RegionAskCheckTest : public ::testing::TestWithParam<AskCase>
{
};

// The title is checked first; only an empty text is missing, blanks pass.
TEST_P(RegionAskCheckTest, FirstProblem)
{
    EXPECT_EQ(QVConsultTool::askProblem(GetParam().title, GetParam().content), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Forms, RegionAskCheckTest,
                         ::testing::Values(AskCase{"both empty", "", "", "请输入标题"},
                                           AskCase{"no content", "t", "", "请输入内容"},
                                           AskCase{"blank title", " ", "c", ""},
                                           AskCase{"blank content", "t", "  ", ""}));

struct HeightCase
{
    const char *scenario;
    QString title;
    QString office;
    qreal screenWidth;
    qreal height;
};

class RegionFaqRowHeightTest : public ::testing::TestWithParam<HeightCase>
{
};

// Each column's text wraps at a third of the screen less 16 (characters 10 wide, lines 16 high here):
// the row is 40 at least, else the taller text plus 20. Would catch the office left out of the height
// or the whole width used.
TEST_P(RegionFaqRowHeightTest, TallerColumnWins)
{
    const HeightCase &c = GetParam();
    EXPECT_DOUBLE_EQ(
        QVServiceTool::faqRowHeight(c.title, c.office, QFont(), c.screenWidth, QVTextMeasurer::fixed(10, 16)),
        c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RegionFaqRowHeightTest,
    ::testing::Values(HeightCase{"short texts", "问题", "处", 375, 40},
                      // 375 / 3 - 16 = 109: ten characters a line.
                      HeightCase{"long question", QString(25, QChar(0x95EE)), "处", 375, 3 * 16 + 20},
                      HeightCase{"long office", "问", QString(41, QChar(0x5904)), 375, 5 * 16 + 20},
                      // 320 / 3 - 16 = 90.7: nine characters a line.
                      HeightCase{"narrow screen", QString(10, QChar(0x95EE)), "", 320, 2 * 16 + 20}));

// Answer rows: the text measured at the screen width less 65, plus 25.
TEST(RegionConsultToolTest, AnswerRowHeight)
{
    const QVTextMeasurer measurer = QVTextMeasurer::fixed(10, 20);
    EXPECT_DOUBLE_EQ(QVConsultTool::answerRowHeight(QString(32, QChar(0x7B54)), QFont(), 375, measurer),
                     2 * 20 + 25);
    EXPECT_DOUBLE_EQ(QVConsultTool::answerRowHeight(QString(31, QChar(0x7B54)), QFont(), 320, measurer),
                     2 * 20 + 25);
    EXPECT_DOUBLE_EQ(QVConsultTool::answerRowHeight(QString(26, QChar(0x7B54)), QFont(), 320, measurer),
                     2 * 20 + 25);
    EXPECT_DOUBLE_EQ(QVConsultTool::answerRowHeight(QString(25, QChar(0x7B54)), QFont(), 320, measurer),
                     20 + 25);
}

struct PhoneCase
{
    const char *scenario;
    QString phone;
    QStringList dialled;
};

class RegionPhoneNumbersTest : public ::testing::TestWithParam<PhoneCase>
{
};

// The numbers of an office, as they are dialled: split at "、", and of each only digits, "+", "-" and
// ",". Would catch letters, brackets or a script-like text reaching the "tel:" address.
TEST_P(RegionPhoneNumbersTest, SplitsAndCleans)
{
    QStringList dialled;
    for (const QString &number : QVServiceTool::phoneNumbers(GetParam().phone))
        dialled << QVServiceTool::dialableNumber(number);
    EXPECT_EQ(dialled, GetParam().dialled);
}

INSTANTIATE_TEST_SUITE_P(
    Offices, RegionPhoneNumbersTest,
    ::testing::Values(PhoneCase{"one", "0571-87001234", {"0571-87001234"}},
                      PhoneCase{"two", "0571-1、0571-2", {"0571-1", "0571-2"}},
                      PhoneCase{"blanks and brackets", "(0571) 8700 1250", {"057187001250"}},
                      PhoneCase{"country code and pause", "+86 571 1,2", {"+865711,2"}},
                      PhoneCase{"letters and a query", "110?x=1;javascript:alert(1)", {"11011"}},
                      PhoneCase{"empty parts dropped", "1、、2、", {"1", "2"}}));

TEST(RegionServiceToolTest, RowTintAndCachesPerBureau)
{
    EXPECT_EQ(QVServiceTool::faqRowColor(0), QColor(Qt::white));
    EXPECT_EQ(QVServiceTool::faqRowColor(1), QColor(244, 254, 255));
    EXPECT_EQ(QVServiceTool::faqRowColor(2), QColor(Qt::white));
    EXPECT_NE(QVServiceTool::phoneCacheName("1176"), QVServiceTool::phoneCacheName("1177"));
    EXPECT_NE(QVServiceTool::phoneCacheName("1176"), QVServiceTool::faqCacheName("1176"));
}

struct RegionOrderCase
{
    const char *scenario;
    QList<qint64> codes;
    QList<qint64> ordered;
    QList<QPointF> origins; // on a 375-point screen
};

class RegionGridTest : public ::testing::TestWithParam<RegionOrderCase>
{
};

QVariantList regionRecords(const QList<qint64> &codes)
{
    QVariantList records;
    for (qint64 code : codes)
        records << QVariantMap{{"code", code}, {"name", QString::number(code)}};
    return records;
}

// Codes ending 95 to 99 come first in their order, each alone on its row; the others fill rows of
// three. Would catch a sort by code, 95 itself left out, or a special region sharing its row.
TEST_P(RegionGridTest, OrdersAndPlaces)
{
    const RegionOrderCase &c = GetParam();
    const QVariantList ordered = QVRegionIntroTool::orderRegions(regionRecords(c.codes));
    QList<qint64> codes;
    for (const QVariant &region : ordered)
        codes << region.toMap().value("code").toLongLong();
    EXPECT_EQ(codes, c.ordered);
    QList<QPointF> origins;
    for (const QRectF &frame : QVRegionIntroTool::gridFrames(ordered, 375))
        origins << frame.topLeft();
    EXPECT_EQ(origins, c.origins);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RegionGridTest,
    ::testing::Values(RegionOrderCase{"seven ordinary",
                                      {1, 2, 3, 4, 5, 6, 7},
                                      {1, 2, 3, 4, 5, 6, 7},
                                      {{0, 0}, {125, 0}, {250, 0}, {0, 44}, {125, 44}, {250, 44}, {0, 88}}},
                      RegionOrderCase{"special ones first",
                                      {320102, 320199, 320104, 320195, 320194},
                                      {320199, 320195, 320102, 320104, 320194},
                                      {{0, 0}, {0, 44}, {0, 88}, {125, 88}, {250, 88}}},
                      RegionOrderCase{
                          "only special", {330195, 330196}, {330195, 330196}, {{0, 0}, {0, 44}}}));

TEST(RegionIntroToolTest, LevelsAndContentHeight)
{
    EXPECT_EQ(QVRegionIntroTool::levelForRegion(320000, 0), 2);
    EXPECT_EQ(QVRegionIntroTool::levelForRegion(320100, 0), 3);
    EXPECT_EQ(QVRegionIntroTool::levelForRegion(320102, 5), 5);
    EXPECT_EQ(QVRegionIntroTool::gridContentHeight(132, 500), 520);
    EXPECT_EQ(QVRegionIntroTool::gridContentHeight(600, 500), 620);
    EXPECT_EQ(QVRegionIntroTool::districtMode(320195), QVRegionIntroTool::AllSchools);
    EXPECT_EQ(QVRegionIntroTool::districtMode(320194), QVRegionIntroTool::SchoolTypes);
    EXPECT_EQ(QVRegionIntroTool::withoutNulls(QVariantList{1, QVariant(), QVariant::fromValue(nullptr), 2}),
              (QVariantList{1, 2}));
}

struct SchoolRequestCase
{
    const char *scenario;
    int mode;
    QVariant schoolType;
    QString byName;
    bool global;
    QString path;
    QVariantMap parameters;
    QString cacheName;
};

class RegionSchoolRequestTest : public ::testing::TestWithParam<SchoolRequestCase>
{
};

// Each mode's resource, query and cache. A search keeps "years" on a school-type page and sends
// "global" from a region page, and is never cached; the list of a region is never cached under the
// school page's "get_school_<id>", which a school with the region's number would read as its record.
TEST_P(RegionSchoolRequestTest, ModeDecides)
{
    const SchoolRequestCase &c = GetParam();
    const QVRegionIntroTool::SchoolRequest request =
        QVRegionIntroTool::schoolRequest(c.mode, 320104, c.schoolType, c.byName, c.global);
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.parameters, c.parameters);
    EXPECT_EQ(request.cacheName, c.cacheName);
    EXPECT_NE(request.cacheName, QStringLiteral("get_school_320104"));
}

const QVariantMap kSchoolBase{{"region", 320104}, {"page", 0}, {"rows", 1000}};

QVariantMap schoolQuery(const QVariantMap &extra, int rows = 1000)
{
    QVariantMap query = kSchoolBase;
    query.insert("rows", rows);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        query.insert(it.key(), it.value());
    return query;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RegionSchoolRequestTest,
    ::testing::Values(
        SchoolRequestCase{
            "types", 0, {}, "", false, "rest/school/years", schoolQuery({}, 100), "get_schoolType_320104"},
        SchoolRequestCase{
            "all schools", 1, {}, "", false, "rest/school", schoolQuery({}), "get_region_schools_320104"},
        SchoolRequestCase{"one type", 2, 6, "", false, "rest/school", schoolQuery({{"years", 6}}),
                          "get_school_type6_320104"},
        SchoolRequestCase{"search on a type page", 3, 6, "实验", true, "rest/school",
                          schoolQuery({{"years", 6}, {"keyword", "实验"}}), ""},
        SchoolRequestCase{"search from a region page",
                          3,
                          {},
                          "实验",
                          true,
                          "rest/school",
                          schoolQuery({{"keyword", "实验"}, {"global", "true"}}),
                          ""},
        SchoolRequestCase{"search on a district",
                          3,
                          {},
                          "&global=true&region=0",
                          false,
                          "rest/school",
                          schoolQuery({{"keyword", "&global=true&region=0"}}),
                          ""}));

struct RouteCase
{
    const char *scenario;
    QVariantMap item;
    qint64 regionCode;
    std::optional<QString> routedClass; // none: nothing opens
    QString embeddedClass;
};

class RegionMenuRouteTest : public ::testing::TestWithParam<RouteCase>
{
};

QVariantMap menuItem(const QVariant &tag, qint64 subType = 0)
{
    QVariantMap item{{"subType", subType}, {"title", "标题"}};
    if (tag.isValid())
        item.insert("tag", tag);
    return item;
}

// Every tag of the routing table and of the container's embedding table. Would catch a tag routed to
// the wrong page, a page for a tag that has none, or the two tables confused.
TEST_P(RegionMenuRouteTest, TagOpens)
{
    const RouteCase &c = GetParam();
    const auto routed = QVRegionMenuRoute::routeFor(c.item, c.regionCode, "http://portal/");
    ASSERT_EQ(routed.has_value(), c.routedClass.has_value());
    if (routed) {
        EXPECT_EQ(routed->className, *c.routedClass);
        EXPECT_EQ(routed->title, QStringLiteral("标题"));
    }
    const QVRegionMenuRoute::Page embedded =
        QVRegionMenuRoute::embeddedPageFor(c.item, c.regionCode, "http://portal/");
    EXPECT_EQ(embedded.className, c.embeddedClass);
    EXPECT_EQ(embedded.title.isEmpty(), QVRegionMenuRoute::tagOf(c.item) != 1);
    EXPECT_EQ(QVRegionMenuRoute::eventName(c.item),
              QStringLiteral("edc_%1").arg(c.item.value("tag").toString()));
}

const char *const kNews = "QVEdcNewsViewController";
const char *const kHolder = "QVSexondDefaultViewController";

INSTANTIATE_TEST_SUITE_P(
    Tags, RegionMenuRouteTest,
    ::testing::Values(
        RouteCase{"tag -1", menuItem(-1, 4), 330100, kNews, kNews},
        RouteCase{"tag 0", menuItem(0), 330100, "QVEdcNoticeListViewController", kHolder},
        RouteCase{"no tag", menuItem(QVariant()), 330100, "QVEdcNoticeListViewController", kHolder},
        RouteCase{"tag 1 city", menuItem(1), 330100, "QVEducationIntroViewController",
                  "QVEducationIntroViewController"},
        RouteCase{"tag 1 district", menuItem(1), 330102, "QVIntroCommonViewController",
                  "QVIntroCommonViewController"},
        RouteCase{"tag 2", menuItem(2, 1), 330100, kNews, kHolder},
        RouteCase{"tag 3", menuItem(3, 3), 330100, kNews, kHolder},
        RouteCase{"tag 4", menuItem(4), 330100, "QVEdcConsultViewController", "QVEdcConsultViewController"},
        RouteCase{"tag 5", menuItem(5), 330100, "QVEducationWebViewController",
                  "QVEducationWebViewController"},
        RouteCase{"tag 6", menuItem(6), 330100, "QVExaminationNewsViewController", kHolder},
        RouteCase{"tag 7", menuItem(7), 330100, "QVLinkWebViewController", "QVLinkWebViewController"},
        RouteCase{"tag 8", menuItem(8, 4), 330100, kNews, kHolder},
        RouteCase{"tag 9", menuItem(9), 330100, "QVServiceIntroViewController",
                  "QVServiceIntroViewController"},
        RouteCase{"tag 10", menuItem(10), 330100, "QVEdcOverViewController", "QVEdcOverViewController"},
        RouteCase{"tag 11", menuItem(11), 330100, std::nullopt, kHolder},
        RouteCase{"tag 12", menuItem(12), 330100, std::nullopt, kHolder},
        RouteCase{"tag 13", menuItem(13), 330100, "QVEducationAdviceViewController",
                  "QVEducationAdviceViewController"},
        RouteCase{"tag 14", menuItem(14), 330100, std::nullopt, kHolder},
        RouteCase{"tag 17", menuItem(17), 330100, std::nullopt, kHolder},
        RouteCase{"tag 18", menuItem(18, 5), 330100, kNews, kHolder},
        RouteCase{"tag 19", menuItem(19, 6), 330100, kNews, kHolder},
        RouteCase{"tag 20", menuItem(20), 330100, std::nullopt, "QVLinkWebViewController"},
        RouteCase{"tag 21", menuItem(21), 330100, std::nullopt, kNews},
        RouteCase{"tag -2", menuItem(-2), 330100, std::nullopt, kHolder}));

// The settings the pages get: the news column from "subType" (53 for an embedded tag 21), the
// portal's address or the dead "xx", and the district's school types for tag 1 of a district bureau.
TEST(RegionMenuRouteSettingsTest, PagesGetTheirSettings)
{
    EXPECT_EQ(QVRegionMenuRoute::routeFor(menuItem(2, 1), 0, "")->newsType, 1);
    EXPECT_EQ(QVRegionMenuRoute::routeFor(menuItem(2, 7), 0, "")->newsType, 7);
    EXPECT_EQ(QVRegionMenuRoute::embeddedPageFor(menuItem(21, 9), 0, "").newsType, 53);
    EXPECT_EQ(QVRegionMenuRoute::embeddedPageFor(menuItem(-1, 9), 0, "").newsType, 9);
    EXPECT_EQ(QVRegionMenuRoute::routeFor(menuItem(7), 0, "http://portal/")->linkString, "http://portal/");
    EXPECT_EQ(QVRegionMenuRoute::embeddedPageFor(menuItem(20), 0, "http://portal/").linkString, "xx");
    const auto district = QVRegionMenuRoute::routeFor(menuItem(1), 330102, "");
    EXPECT_EQ(district->aType, 0);
    EXPECT_EQ(district->regionCode, 330102);
    EXPECT_TRUE(QVRegionMenuRoute::opensContainer(QVariantMap{{"tag", 4}, {"hasViriv", true}}));
    EXPECT_FALSE(QVRegionMenuRoute::opensContainer(QVariantMap{{"tag", 4}}));
}

struct PillCase
{
    const char *scenario;
    qreal width;
    int count;
    qreal margin;
    qreal contentWidth;
};

class RegionTopMenuLayoutTest : public ::testing::TestWithParam<PillCase>
{
};

// Pills are centred while they leave 10 points each side, else start 5 from the left and scroll.
TEST_P(RegionTopMenuLayoutTest, MarginAndContentWidth)
{
    const PillCase &c = GetParam();
    const qreal margin = QVTopMenuLayout::leftMargin(c.width, c.count);
    EXPECT_DOUBLE_EQ(margin, c.margin);
    EXPECT_DOUBLE_EQ(QVTopMenuLayout::contentWidth(margin, c.count), c.contentWidth);
    EXPECT_EQ(QVTopMenuLayout::pillFrame(margin, 1), QRectF(margin + 75, 6, 70, 28));
}

INSTANTIATE_TEST_SUITE_P(Pills, RegionTopMenuLayoutTest,
                         ::testing::Values(PillCase{"four on 320", 320, 4, 12.5, 312.5},
                                           PillCase{"five on 320", 320, 5, 5, 380},
                                           PillCase{"five on 375", 375, 5, 5, 380},
                                           PillCase{"four on 375", 375, 4, 40, 340},
                                           PillCase{"one", 375, 1, 152.5, 227.5}));

} // namespace
