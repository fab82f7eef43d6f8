// The school's teacher showcase and cookbook pages, embedded in a host screen as the school tab holds
// them, against the simulated server.
#include <gtest/gtest.h>

#include "SchoolScreenFixture.h"
#include "class/QVClassStarCell.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Label.h"
#include "region/QVNewsDetailViewController.h"
#include "school/QVSchoolCookBookViewController.h"
#include "school/QVSchoolTeacherViewController.h"
#include "widgets/ZRMyViewController.h"

namespace {

using platform::ui::IndexPath;

class SchoolShowcaseTest : public school_test::SchoolScreenFixture
{
protected:
    // `page` embedded under the host's bar; `withHost` false leaves the page without its host.
    template <typename Page> Page *embed(Page *page, bool withHost = true)
    {
        host = new ZRMyViewController();
        show(host);
        if (withHost)
            page->setSchoolParentViewController(host);
        host->addChildViewController(page);
        page->view()->setFrame(QRectF(0, 64, 375, 667 - 64));
        host->view()->addSubview(page->view());
        support::pumpEvents();
        return page;
    }

    ZRMyViewController *host = nullptr; // owned by the navigation
};

// Five showcase records on three rows, the last with one card, each card the record's title and news
// picture; the list is the school's news of type 3 in one page, cached per school. A card opens the
// news item's detail (kind 6) through the host.
TEST_F(SchoolShowcaseTest, ShowcaseCardsOpenTheNewsItem)
{
    signInTeacher();
    auto *showcase = embed(new QVSchoolTeacherViewController());
    QINDRA_PUMP_UNTIL(showcase->teacherData().size() == sim::demo::kShowcaseCountA);
    const sim::SimLogEntry asked = sim().requests("GET", "brell_spring/rest/news").last();
    EXPECT_EQ(asked.value("type"), "3");
    EXPECT_EQ(asked.value("rows"), "1000");
    EXPECT_TRUE(showcase->naviBar() == nullptr || showcase->naviBar()->isHidden());
    ASSERT_EQ(showcase->myTableView()->numberOfRowsInSection(0), 3);
    auto *last =
        qobject_cast<QVClassStarCell *>(showcase->myTableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->secondStarView()->isHidden());
    EXPECT_EQ(QVClassStarCell::titleOf(last->firstStarView())->text(),
              showcase->teacherData().at(4).toMap().value("title").toString());
    EXPECT_TRUE(showcase->cacheWithLocalCacheFileName(QStringLiteral("get_teacher_101")).isValid());

    auto *first =
        qobject_cast<QVClassStarCell *>(showcase->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(
        QVClassStarCell::pictureUrlOf(first->secondStarView()).contains(QStringLiteral("/file/101/news/")));
    showcase->starViewPressed(first->secondStarView());
    support::pumpEvents();
    auto *detail = qobject_cast<QVNewsDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->newsType(), 6);
    EXPECT_EQ(detail->dataId(), showcase->teacherData().at(1).toMap().value("id").toLongLong());
}

// The cookbook: one request of 100 rows under a cache name of its own, the dish icons taking turns, a
// row opening the entry's detail (kind 2) through the host; without a host a row opens nothing.
TEST_F(SchoolShowcaseTest, CookbookRowsTakeTurnsAndOpenTheEntry)
{
    signInTeacher();
    auto *cookbook = embed(new QVSchoolCookBookViewController());
    QINDRA_PUMP_UNTIL(cookbook->cookbookData().size() == 3);
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/cook").last().value("rows"), "100");
    EXPECT_TRUE(cookbook->cacheWithLocalCacheFileName(QStringLiteral("get_cook_school_list_101")).isValid());
    EXPECT_FALSE(cookbook->cacheWithLocalCacheFileName(QStringLiteral("get_cook_school_101")).isValid());
    EXPECT_EQ(
        (QStringList{QVSchoolCookBookViewController::iconName(0), QVSchoolCookBookViewController::iconName(1),
                     QVSchoolCookBookViewController::iconName(2)}),
        (QStringList{"cook_icon1", "cook_icon2", "cook_icon1"}));
    platform::ui::TableViewCell *row = cookbook->myTableView()->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textLabel()->text(), cookbook->cookbookData().at(1).toMap().value("name").toString());

    cookbook->tableViewDidSelectRowAtIndexPath(cookbook->myTableView(), IndexPath(0, 2));
    support::pumpEvents();
    auto *detail = qobject_cast<QVNewsDetailViewController *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->newsType(), 2);
    EXPECT_EQ(detail->dataId(), cookbook->cookbookData().at(2).toMap().value("id").toLongLong());

    auto *orphan = embed(new QVSchoolCookBookViewController(), false);
    QINDRA_PUMP_UNTIL(orphan->cookbookData().size() == 3);
    orphan->tableViewDidSelectRowAtIndexPath(orphan->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    EXPECT_EQ(topScreen(), host);
}

} // namespace
