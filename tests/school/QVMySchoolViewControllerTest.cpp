#include <QJsonArray>
#include <QJsonDocument>

#include "SchoolScreenFixture.h"
#include "account/QVPlaceholderViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVNewsPictureUrl.h"
#include "platform/ui/Button.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ProgressHUD.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolMenuView.h"
#include "school/QVSchoolNewsViewController.h"
#include "school/QVSchoolOverViewController.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVPhotoBrowserScreen.h"

namespace {

using namespace school_test;
using platform::ui::Button;
using platform::ui::Control;
using scenario_cases::PrintTo;

const QString kMenuPath = QStringLiteral("brell_spring/rest/userMenu");
const QString kNewsPath = QStringLiteral("brell_spring/rest/news/list");

QByteArray json(const QVariantList &list)
{
    return QJsonDocument::fromVariant(list).toJson(QJsonDocument::Compact);
}

QVariantMap entry(int tag, const QString &name)
{
    return {{"tag", tag}, {"name", name}, {"icon", "menu/x.png"}, {"updateTime", 1}};
}

class SchoolTabTest : public SchoolScreenFixture
{
protected:
    // The school tab of the seed teacher, its menu and first news answered.
    QVMySchoolViewController *showTab(qint64 schoolId = sim::demo::kSchoolA)
    {
        signInTeacher(schoolId);
        auto *tab = new QVMySchoolViewController();
        show(tab);
        return tab;
    }
    QVMySchoolViewController *showLoadedTab(qint64 schoolId = sim::demo::kSchoolA)
    {
        QVMySchoolViewController *tab = showTab(schoolId);
        EXPECT_TRUE(support::pumpUntil([&] { return requestCount("GET", kNewsPath) == 1; }));
        EXPECT_TRUE(support::pumpUntil([&] { return !tab->newsDataArray().isEmpty(); }));
        return tab;
    }
    static QVFocusImageFrame *carousel(QVMySchoolViewController *tab)
    {
        return qobject_cast<QVFocusImageFrame *>(tab->tableHeadView()->viewWithTag(-1000));
    }
    static QVSchoolMenuView *menu(QVMySchoolViewController *tab)
    {
        return qobject_cast<QVSchoolMenuView *>(tab->tableHeadView()->viewWithTag(-2000));
    }
};

// The school with three pictures shows them by index in the large-picture pattern, and the second
// one opens the browser over all three at the second; the school without pictures shows the app's
// default picture, which opens nothing. A carousel that numbered from 1, or a browser that started
// at the first picture, would show the wrong photo.
TEST_F(SchoolTabTest, PicturesOfTheSchoolOpenTheBrowserAtTheTappedOne)
{
    QVMySchoolViewController *tab = showTab(sim::demo::kSchoolA);
    const QString root = sim().schoolRoot();
    EXPECT_EQ(tab->imageUrls(), (QStringList{root + "file/101/image/0@l.jpg", root + "file/101/image/1@l.jpg",
                                             root + "file/101/image/2@l.jpg"}));
    QVFocusImageFrame *frame = carousel(tab);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frame(), QRectF(0, 0, 375, 375 * 0.5625));
    EXPECT_EQ(tab->tableHeadView()->height(), 375 * 0.5625 + 375 * 0.34375 + 10);

    tab->focusImageFrameDidSelectItem(frame, QVFocusImageItem(QString(), tab->imageUrls().at(1), 1));
    support::pumpEvents();
    QVPhotoBrowserScreen *browserScreen = tab->photoBrowserScreen();
    ASSERT_NE(browserScreen, nullptr);
    ASSERT_TRUE(support::pumpUntil([&] { return browserScreen->photoBrowser() != nullptr; }));
    EXPECT_EQ(browserScreen->photoBrowser()->count(), 3);
    EXPECT_EQ(browserScreen->photoBrowser()->currentIndex(), 1);
}

TEST_F(SchoolTabTest, SchoolWithoutPicturesShowsTheDefaultPictureThatOpensNothing)
{
    QVMySchoolViewController *tab = showTab(sim::demo::kSchoolB);
    QVFocusImageFrame *frame = carousel(tab);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->pageItems().isEmpty());
    EXPECT_EQ(frame->pageItems().first(),
              QVFocusImageItem(QString(), QStringLiteral("schoolDefaultImg"), -1));
    tab->focusImageFrameDidSelectItem(frame, frame->pageItems().first());
    support::pumpEvents();
    EXPECT_EQ(tab->photoBrowserScreen(), nullptr);
}

struct MenuRouteCase
{
    const char *scenario;
    int tag;
    const char *className; // empty: nothing opens, and the tip says the entry is not open yet
    int newsType;          // -1: not set
};

class SchoolTabMenuRouteTest : public SchoolTabTest, public ::testing::WithParamInterface<MenuRouteCase>
{
};

// The menu opens its page by the entry's tag, titled with the entry's name: the overview, the
// school news (kind 1) and the resources (a stand-in that keeps its title); other tags (the gallery and
// the calendar) open nothing but say so in a tip, where a tap without an answer left the user waiting.
TEST_P(SchoolTabMenuRouteTest, EntryOpensThePageOfItsTag)
{
    const MenuRouteCase &c = GetParam();
    QVMySchoolViewController *tab = showTab();
    const int before = int(navigation->viewControllers().size());
    tab->schoolMenuViewDidClickedAtData(menu(tab), entry(c.tag, QStringLiteral("名称%1").arg(c.tag)));
    support::pumpEvents();
    QStringList tips;
    for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
        tips << hud->text();
    if (QString::fromLatin1(c.className).isEmpty()) {
        EXPECT_EQ(navigation->viewControllers().size(), before);
        EXPECT_EQ(tips, QStringList{"暂未开放，尽请期待！"});
        return;
    }
    EXPECT_TRUE(tips.isEmpty()) << tips.join(' ').toStdString();
    ASSERT_EQ(navigation->viewControllers().size(), before + 1);
    platform::ui::ViewController *page = topScreen();
    auto *standIn = qobject_cast<QVPlaceholderViewController *>(page);
    EXPECT_EQ(standIn ? standIn->pageClassName() : QString::fromLatin1(page->metaObject()->className()),
              QString::fromLatin1(c.className));
    EXPECT_EQ(page->title(), QStringLiteral("名称%1").arg(c.tag));
    if (c.newsType >= 0) {
        EXPECT_EQ(page->property("newsType").toInt(), c.newsType);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tags, SchoolTabMenuRouteTest,
    ::testing::Values(MenuRouteCase{"overview", 0, "QVSchoolOverViewController", -1},
                      MenuRouteCase{"news", 1, "QVSchoolNewsViewController", 1},
                      MenuRouteCase{"resources", 2, "QVSchoolResourceViewController", -1},
                      MenuRouteCase{"gallery", 3, "", -1}, MenuRouteCase{"calendar", 4, "", -1},
                      MenuRouteCase{"negative", -1, "", -1}));

struct FooterCase
{
    const char *scenario;
    QVariantList menu;
    const char *overViewTitle;
    const char *newsTitle;
};

class SchoolTabFooterTest : public SchoolTabTest, public ::testing::WithParamInterface<FooterCase>
{
};

// Scrolling to the end asks for the news again and then shows the footer with the count; its
// buttons take the names of the menu's entries of tag 0 and 1 (our own titles when the menu lacks
// one) and open the overview and the school news with those titles.
TEST_P(SchoolTabFooterTest, EndOfListShowsTheCountAndTheButtonsOpenTheLists)
{
    const FooterCase &c = GetParam();
    sim().addFault(support::answerWith("GET", kMenuPath, 200, json(c.menu)));
    QVMySchoolViewController *tab = showLoadedTab();
    ASSERT_EQ(tab->newsDataArray().size(), 8);
    EXPECT_EQ(tab->myFooterView(), nullptr);

    tab->requestNewsDataShowMore(true);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kNewsPath) == 2; }));
    ASSERT_TRUE(support::pumpUntil([&] { return tab->myFooterView() != nullptr; }));
    EXPECT_EQ(tab->myTableView()->tableFooterView(), tab->myFooterView());
    EXPECT_EQ(tab->newsCountLab()->text(), QStringLiteral("最新的8条内容已经显示完了哦！"));
    EXPECT_FALSE(tab->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
    EXPECT_EQ(tab->schGeneralButton()->title(Control::StateNormal), QString::fromUtf8(c.overViewTitle));
    EXPECT_EQ(tab->schNewsButton()->title(Control::StateNormal), QString::fromUtf8(c.newsTitle));

    tab->schGeneralButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *overView = qobject_cast<QVSchoolOverViewController *>(topScreen());
    ASSERT_NE(overView, nullptr);
    EXPECT_EQ(overView->title(), QString::fromUtf8(c.overViewTitle));
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    tab->schNewsButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *news = qobject_cast<QVSchoolNewsViewController *>(topScreen());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->title(), QString::fromUtf8(c.newsTitle));
    EXPECT_EQ(news->newsType(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, SchoolTabFooterTest,
    ::testing::Values(
        FooterCase{"both", {entry(1, "新闻动态"), entry(0, "学校简介")}, "学校简介", "新闻动态"},
        FooterCase{"noOverView", {entry(1, "新闻动态"), entry(2, "资源")}, "学校概况", "新闻动态"},
        FooterCase{"noNews", {entry(0, "学校简介"), entry(3, "风采")}, "学校简介", "学校新闻"}));

// An empty news answer leaves the list without its section title and without the footer, even at
// the end of the list; a later answer with news brings the title back.
TEST_F(SchoolTabTest, EmptyNewsShowNeitherSectionNorFooter)
{
    const int fault = sim().addFault(support::answerWith("GET", kNewsPath, 200, "[]"));
    QVMySchoolViewController *tab = showTab();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kNewsPath) == 1; }));
    tab->requestNewsDataShowMore(true);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kNewsPath) == 2; }));
    support::pumpEvents();
    EXPECT_EQ(tab->myTableView()->numberOfSections(), 0);
    EXPECT_EQ(tab->myFooterView(), nullptr);
    EXPECT_TRUE(tab->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
    simServer().removeFault(fault);
    tab->requestNewsDataShowMore(false);
    ASSERT_TRUE(support::pumpUntil([&] { return tab->myTableView()->numberOfSections() == 1; }));
}

// An empty menu rebuilds the header with an empty strip and asks for no news.
TEST_F(SchoolTabTest, EmptyMenuSendsNoNewsRequest)
{
    sim().addFault(support::answerWith("GET", kMenuPath, 200, "[]"));
    QVMySchoolViewController *tab = showTab();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kMenuPath) == 1; }));
    support::pumpEvents();
    ASSERT_NE(menu(tab), nullptr);
    EXPECT_TRUE(menu(tab)->menuButtons().isEmpty());
    EXPECT_EQ(requestCount("GET", kNewsPath), 0);
}

// A menu that fails to load leaves no tab of one picture: the tab says the network failed and offers
// "重新加载", which asks for the menu again and, answered, gives way to the menu and its news. A menu
// already shown stays when a later request fails, with no such view.
TEST_F(SchoolTabTest, FailedMenuOffersToLoadAgain)
{
    sim::SimFault failing = support::answerWith("GET", kMenuPath, 500, "{}");
    failing.times = 1;
    sim().addFault(failing);
    QVMySchoolViewController *tab = showTab();
    ASSERT_TRUE(support::pumpUntil([&] { return tab->loadErrorView() != nullptr; }));
    EXPECT_EQ(tab->loadErrorView()->frame(), tab->myTableView()->frame());
    EXPECT_EQ(requestCount("GET", kNewsPath), 0);

    tab->loadErrorView()->retryButton()->sendActions(Control::TouchUpInside);
    ASSERT_TRUE(support::pumpUntil([&] { return !tab->newsDataArray().isEmpty(); }));
    ASSERT_TRUE(support::pumpUntil([&] { return tab->loadErrorView() == nullptr; }));
    EXPECT_EQ(requestCount("GET", kMenuPath), 2);
    ASSERT_NE(menu(tab), nullptr);
    EXPECT_FALSE(menu(tab)->menuButtons().isEmpty());

    sim().addFault(failing);
    tab->requestSchoolMenuInfo();
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kMenuPath) == 3; }));
    support::pumpEvents();
    EXPECT_EQ(tab->loadErrorView(), nullptr);
    EXPECT_FALSE(menu(tab)->menuButtons().isEmpty());
}

// A failed news request stops the load-more spinner of a scroll to the end, so the list can ask
// again; a spinner left running would block every later scroll to the end.
TEST_F(SchoolTabTest, FailedNewsRequestStopsTheLoadMoreSpinner)
{
    QVMySchoolViewController *tab = showLoadedTab();
    // The server is gone for the next request.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:1"));
    platform::ui::InfiniteScrollControl *more = tab->myTableView()->infiniteScrollControl();
    // The cached answer shows first and ends the spinner; without a cache only the failure can.
    tab->deleteCacheWithLocalCacheFileName(QStringLiteral("get_schoolNews_101"));
    tab->requestNewsDataShowMore(true);
    more->startAnimating();
    ASSERT_TRUE(more->isAnimating());
    ASSERT_TRUE(support::pumpUntil([&] { return !more->isAnimating(); }));
    EXPECT_EQ(tab->newsDataArray().size(), 8);
}

// A row of kind 2 opens the native detail page with its id as a number and kind 1; any other row
// opens the web page of school news with the whole record.
TEST_F(SchoolTabTest, NewsRowOpensThePageOfItsKind)
{
    QVMySchoolViewController *tab = showLoadedTab();
    int detailRow = -1;
    int webRow = -1;
    for (int i = 0; i < tab->newsDataArray().size(); ++i) {
        const int type = tab->newsDataArray().at(i).toMap().value("type").toInt();
        (type == 2 ? detailRow : webRow) = i;
    }
    ASSERT_GE(detailRow, 0);
    ASSERT_GE(webRow, 0);

    tab->tableViewDidSelectRowAtIndexPath(tab->myTableView(), platform::ui::IndexPath(0, detailRow));
    support::pumpEvents();
    auto *detail = topScreen();
    ASSERT_NE(detail, nullptr);
    EXPECT_STREQ(detail->metaObject()->className(), "QVNewsDetailViewController");
    EXPECT_EQ(detail->property("dataId").toLongLong(),
              tab->newsDataArray().at(detailRow).toMap().value("id").toLongLong());
    EXPECT_EQ(detail->property("newsType").toInt(), 1);
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    tab->tableViewDidSelectRowAtIndexPath(tab->myTableView(), platform::ui::IndexPath(0, webRow));
    support::pumpEvents();
    auto *web = topScreen();
    ASSERT_NE(web, nullptr);
    EXPECT_STREQ(web->metaObject()->className(), "QVNociceNewsWebViewController");
    EXPECT_EQ(web->property("newsType").toInt(), 2);
    EXPECT_EQ(web->property("dataInfo").toMap(), tab->newsDataArray().at(webRow).toMap());
}

} // namespace
