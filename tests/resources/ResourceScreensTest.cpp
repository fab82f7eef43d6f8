// The school resources page and the resource lists in a phone window against the simulated server.
#include <functional>
#include <optional>
#include <utility>

#include <QDate>
#include <QFile>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "class/ClassScreenFixture.h"
#include "core/QVConfigrationTool.h"
#include "core/resources/QVResourceListQuery.h"
#include "core/resources/QVResourceTool.h"
#include "platform/net/TransferBandwidth.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ProgressHUD.h"
#include "resources/QVCourseVideoCell.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVDownloadCell.h"
#include "resources/QVDrawerView.h"
#include "resources/QVProgressView.h"
#include "resources/QVResourceListViewController.h"
#include "resources/QVResourceMenu.h"
#include "resources/QVResourceTableViewCell.h"
#include "resources/QVSchoolResourceViewController.h"
#include "resources/QVUploadListTableViewCell.h"
#include "support/DataSourceRow.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::IndexPath;

const QString kResourcePath = QStringLiteral("brell_spring/rest/resourceAttachment");
const QString kBureauResourcePath = QStringLiteral("brell_spring_education/rest/resourceAttachment");
const QString kTagPath = QStringLiteral("brell_spring/rest/value/list");
const QVariantMap kMathCourseRecord{{"id", 502}, {"courseId", 502}, {"name", "数学"}};

class ResourceScreensTest : public class_test::ClassScreenFixture
{
protected:
    QVResourceListViewController *openList(int kind, const QVariantMap &course = {})
    {
        auto *list = new QVResourceListViewController;
        list->setResourceType(kind);
        list->setCourseInfo(course);
        show(new ZRMyViewController());
        navigation->pushViewController(list, false);
        support::pumpEvents();
        return list;
    }
    static QList<qint64> idsOf(const QVariantList &items)
    {
        QList<qint64> ids;
        for (const QVariant &item : items)
            ids << item.toMap().value("resourceId").toLongLong();
        return ids;
    }
    QList<sim::SimLogEntry> listRequests(const QString &path = kResourcePath)
    {
        return sim().requests("GET", path);
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
    static void dismissAlerts()
    {
        while (!platform::ui::AlertView::visibleAlerts().isEmpty()) {
            platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
            support::pumpEvents();
        }
    }
    // Picks item `index` of a sub-menu grid as a touch would.
    static void pick(QVSubMenuView *grid, int index)
    {
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(grid->menuButtonAtIndex(index), nullptr);
        grid->menuButtonPressed(grid->menuButtonAtIndex(index));
        support::pumpEvents();
    }
};

// The administrator's school resources page shows the cached courses before the server's, opens the
// school's list with the add button, and that list puts the pinned items first and caches them.
TEST_F(ResourceScreensTest, SchoolPageOpensSchoolListPinnedFirst)
{
    signIn(kTeacherAccount, 0);
    auto *page = new QVSchoolResourceViewController;
    page->setTitle(QStringLiteral("学校资源"));
    page->creatCache(QVariantList{QVariantMap{{"id", 1}, {"name", "旧课程"}}},
                     QVSchoolResourceViewController::cacheName());
    show(new ZRMyViewController());
    navigation->pushViewController(page, false);
    EXPECT_EQ(page->courseData().size(), 1);
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(page->view()).isEmpty());
    ASSERT_TRUE(support::pumpUntil([&] { return page->courseData().size() == 5; }));
    EXPECT_EQ(page->myTableView()->numberOfRowsInSection(1), 5);
    EXPECT_EQ(page->myTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(page->cacheWithLocalCacheFileName(QVSchoolResourceViewController::cacheName()).toList().size(),
              5);

    page->sectionViewPressed(1);
    support::pumpEvents();
    EXPECT_EQ(topScreen(), page);
    page->sectionViewPressed(0);
    support::pumpEvents();
    auto *list = qobject_cast<QVResourceListViewController *>(topScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->resourceType(), 0);
    EXPECT_NE(list->addButton(), nullptr);
    ASSERT_TRUE(support::pumpUntil([&] { return list->resourceData().size() >= 30; }));
    EXPECT_EQ(listRequests().last().value("type"), QStringLiteral("school"));
    const QVariantList shown = list->resourceData();
    int pinned = 0;
    while (pinned < shown.size() && QVResourceTool::isPinned(shown.at(pinned).toMap()))
        ++pinned;
    ASSERT_GT(pinned, 0);
    for (qsizetype i = pinned; i < shown.size(); ++i)
        EXPECT_FALSE(QVResourceTool::isPinned(shown.at(i).toMap())) << i;
    EXPECT_EQ(idsOf(list->cacheWithLocalCacheFileName(list->query().listCacheName()).toList()), idsOf(shown));
}

// A course's list: a grade chosen in its drawer requests once with "grade"; a tag and a file type
// chosen in one open drawer lead to exactly one request with all three, and "全部" removes the tag.
TEST_F(ResourceScreensTest, CourseListDrawerChoicesRequestOnce)
{
    signIn(kTeacherAccount, 0);
    QVResourceListViewController *list = openList(1, kMathCourseRecord);
    ASSERT_TRUE(
        support::pumpUntil([&] { return listRequests().size() == 1 && !list->resourceData().isEmpty(); }));
    EXPECT_EQ(list->addButton(), nullptr);
    QVResourceMenu *menu = list->menuView();
    ASSERT_NE(menu, nullptr);

    menu->menuButtonPressed(0);
    QVDrawerView *grades = menu->openDrawer();
    ASSERT_NE(grades, nullptr);
    grades->tableViewDidSelectRowAtIndexPath(grades->tableView(), IndexPath(0, 3));
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests().size() == 2; }));
    EXPECT_EQ(listRequests().last().value("grade"), QStringLiteral("3"));
    EXPECT_EQ(menu->buttonAt(0)->currentTitle(), QStringLiteral("三年级"));

    menu->menuButtonPressed(1);
    QVDrawerView *types = menu->openDrawer();
    ASSERT_NE(types, nullptr);
    pick(types->gridView(), 1);
    pick(types->fileTypeView(), 1);
    support::pumpEvents();
    EXPECT_EQ(listRequests().size(), 2);
    types->touchAt(QPointF(10, types->topHeight() + types->contentHeight() + 20));
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests().size() == 3; }));
    support::pumpEvents();
    EXPECT_EQ(listRequests().size(), 3);
    const sim::SimLogEntry all = listRequests().last();
    EXPECT_EQ(all.value("grade"), QStringLiteral("3"));
    EXPECT_EQ(all.value("tags"), QStringLiteral("1"));
    EXPECT_EQ(all.value("contentType"), QStringLiteral("doc,xls,ppt,pdf"));

    menu->menuButtonPressed(1);
    types = menu->openDrawer();
    ASSERT_NE(types, nullptr);
    pick(types->gridView(), 0);
    types->dismissView();
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests().size() == 4; }));
    EXPECT_FALSE(listRequests().last().has("tags"));
    EXPECT_EQ(listRequests().last().value("contentType"), QStringLiteral("doc,xls,ppt,pdf"));
    EXPECT_EQ(menu->buttonAt(1)->currentTitle(), QStringLiteral("类型"));
}

// A touch in the drawer's panel band keeps it open; one above it closes it without a request.
TEST_F(ResourceScreensTest, DrawerClosesOnlyOutsideItsPanel)
{
    signIn(kTeacherAccount, 0);
    QVResourceListViewController *list = openList(1, kMathCourseRecord);
    ASSERT_TRUE(
        support::pumpUntil([&] { return list->menuView() != nullptr && listRequests().size() == 1; }));
    QVResourceMenu *menu = list->menuView();
    menu->menuButtonPressed(1);
    QPointer<QVDrawerView> drawer = menu->openDrawer();
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(menu->buttonAt(1)->isSelected());
    drawer->touchAt(QPointF(10, drawer->topHeight() + 10));
    support::pumpEvents();
    EXPECT_FALSE(drawer.isNull());
    drawer->touchAt(QPointF(10, drawer->topHeight() - 10));
    support::pumpEvents();
    EXPECT_TRUE(drawer.isNull());
    EXPECT_FALSE(menu->buttonAt(1)->isSelected());
    EXPECT_EQ(listRequests().size(), 1);
}

// The class course's tag strip requests at once; a tag chosen in the drawer moves the strip and
// requests on closing; a file type leaves the strip where it was.
TEST_F(ResourceScreensTest, ClassCourseStripAndDrawer)
{
    signIn(kTeacherAccount, 0);
    QVResourceListViewController *list = openList(2, kMathCourseRecord);
    ASSERT_TRUE(
        support::pumpUntil([&] { return list->tagStrip() != nullptr && listRequests().size() == 1; }));
    EXPECT_NE(list->addButton(), nullptr);
    EXPECT_EQ(listRequests().last().value("classesId"), QString::number(kClassA1));
    QVSubMenuView *strip = list->tagStrip();
    EXPECT_EQ(strip->dataScource().size(), 6);

    pick(strip, 2);
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests().size() == 2; }));
    EXPECT_EQ(listRequests().last().value("tags"), QStringLiteral("2"));

    list->classButtonPressed();
    const auto drawers = list->view()->findChildren<QVDrawerView *>();
    ASSERT_EQ(drawers.size(), 1);
    QVDrawerView *drawer = drawers.first();
    EXPECT_EQ(drawer->gridView()->currentIndex(), 2);
    pick(drawer->gridView(), 4);
    EXPECT_EQ(strip->selectIndex(), 4);
    pick(drawer->fileTypeView(), 3);
    EXPECT_EQ(strip->selectIndex(), 4);
    EXPECT_EQ(listRequests().size(), 2);
    drawer->dismissView();
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests().size() == 3; }));
    EXPECT_EQ(listRequests().last().value("tags"), QStringLiteral("4"));
    EXPECT_EQ(listRequests().last().value("contentType"), QStringLiteral("video"));
    EXPECT_EQ(list->selectedInfo().value("3").toInt(), 3);
}

// The bureau's list goes to the bureau root with the fixed bureau id, and a level and grade as
// "gradeName" in the level code's numbering.
TEST_F(ResourceScreensTest, BureauListSendsGradeName)
{
    signIn(kTeacherAccount, 0);
    QVResourceListViewController *list = openList(3);
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests(kBureauResourcePath).size() == 1; }));
    EXPECT_EQ(listRequests(kBureauResourcePath).last().value("educationId"), QStringLiteral("1176"));
    EXPECT_EQ(list->query().listCacheName(),
              QStringLiteral("get_recourseData_(null)_(null)_(null)_(null)_(null)_(null)"));
    QVResourceMenu *menu = list->menuView();
    ASSERT_NE(menu, nullptr);
    menu->menuButtonPressed(0);
    QVDrawerView *levels = menu->openDrawer();
    ASSERT_NE(levels, nullptr);
    levels->gradeButtonPressedWithLevel(2, 2);
    ASSERT_TRUE(support::pumpUntil([&] { return listRequests(kBureauResourcePath).size() == 2; }));
    EXPECT_EQ(listRequests(kBureauResourcePath).last().value("gradeName"), QStringLiteral("1,3"));
    ASSERT_TRUE(support::pumpUntil([&] { return !list->resourceData().isEmpty(); }));
    EXPECT_EQ(menu->buttonAt(0)->currentTitle(), QStringLiteral("小学/三"));
}

// The levels drawer's panel is 255 points high, short of its rows of school levels, and shows its last
// row cut at the bottom: a finger scrolls the table until the last level, its grades included, shows
// whole above the panel's edge. Would catch a drawer that cuts a level for good.
TEST_F(ResourceScreensTest, LevelsDrawerScrollsToItsLastLevel)
{
    signIn(kTeacherAccount, 0);
    QVResourceListViewController *list = openList(3);
    ASSERT_TRUE(support::pumpUntil([&] { return !list->resourceData().isEmpty(); }));
    list->menuView()->menuButtonPressed(0);
    QVDrawerView *levels = list->menuView()->openDrawer();
    ASSERT_NE(levels, nullptr);
    platform::ui::TableView *table = levels->tableView();
    ASSERT_NE(table, nullptr);
    const int rows = table->numberOfRowsInSection(0);
    const auto onScreen = [this](const QWidget *widget) {
        return QRectF(widget->mapTo(window.get(), QPoint(0, 0)), QSizeF(widget->size()));
    };
    const QRectF panel = onScreen(levels->contentView());
    ASSERT_EQ(panel.height(), 255);
    ASSERT_GT(table->contentSize().height(), panel.height());
    testing_ui::Finger finger(window.get());
    for (int drag = 0; drag < 4 && table->contentOffset().y() < table->maximumContentOffset().y(); ++drag) {
        finger.drag(QPointF(panel.center().x(), panel.bottom() - 20),
                    QPointF(panel.center().x(), panel.top() + 20), 10, 200);
        QINDRA_PUMP_UNTIL(!table->isDecelerating() && !table->isDragging());
    }
    const platform::ui::TableViewCell *last = table->cellForRowAtIndexPath({0, rows - 1});
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(panel.contains(onScreen(last))) << onScreen(last).bottom() << " in " << panel.bottom();
}

// A parent sees no add button on the class course's list; a failed list request shows its alert and
// keeps the rows shown.
TEST_F(ResourceScreensTest, ParentWithoutAddAndFailedListKeepsRows)
{
    signIn(kParentAccount, 1);
    QVResourceListViewController *list = openList(2, kMathCourseRecord);
    ASSERT_TRUE(support::pumpUntil([&] { return !list->resourceData().isEmpty(); }));
    EXPECT_EQ(list->addButton(), nullptr);
    const QList<qint64> before = idsOf(list->resourceData());
    sim().addFault(support::answerWith("GET", kResourcePath, 500, "{}"));
    pick(list->tagStrip(), 1);
    ASSERT_TRUE(support::pumpUntil([&] { return !alertTexts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringList{QString::fromUtf8(QVResourceListViewController::kNetworkFailedText)});
    EXPECT_EQ(idsOf(list->resourceData()), before);
    dismissAlerts();
}

// A tag answer that fails must not block the list: it is requested all the same.
TEST_F(ResourceScreensTest, FailedTagAnswerStillLoadsTheList)
{
    signIn(kTeacherAccount, 0);
    sim().addFault(support::answerWith("GET", kTagPath, 500, "{}"));
    QVResourceListViewController *list = openList(1, kMathCourseRecord);
    ASSERT_TRUE(support::pumpUntil([&] { return !list->resourceData().isEmpty(); }));
    EXPECT_EQ(listRequests().size(), 1);
}

struct ResourceRowCase
{
    double progress;
    bool barShown;
    bool checkShown;
    bool timeShown;
    unsigned state;
    const char *image;
};

void PrintTo(const ResourceRowCase &rowCase, std::ostream *out)
{
    *out << rowCase.progress;
}

class ResourceRowStateTest : public class_test::ClassScreenFixture,
                             public ::testing::WithParamInterface<ResourceRowCase>
{
};

// A progress value puts the row in its state: the bar and buttons while transferring, the pause image
// while running and the resume image (without speed) while paused, the finished mark at 1.
TEST_P(ResourceRowStateTest, ProgressValueSetsControls)
{
    QVResourceTableViewCell row(375);
    row.setViewValueWith({{"resourceId", 1}, {"attachment", QVariantMap{{"attachmentContentType", "pdf"}}}},
                         0, 0, false);
    row.setProgressValue(0.5, false);
    row.setProgressValue(GetParam().progress, false);
    EXPECT_EQ(!row.progressView()->isHidden(), GetParam().barShown);
    EXPECT_EQ(!row.downToolButton()->isHidden(), GetParam().barShown);
    EXPECT_EQ(!row.checkView()->isHidden(), GetParam().checkShown);
    EXPECT_EQ(!row.timeLab()->isHidden(), GetParam().timeShown);
    EXPECT_EQ(row.downToolButton()->buttonState(), GetParam().state);
    EXPECT_EQ(row.downToolButton()->imageNameArr().value(int(GetParam().state)),
              QString::fromLatin1(GetParam().image));
    if (GetParam().state == 2) {
        EXPECT_TRUE(row.progressView()->speedLad()->isHidden());
    }
}

INSTANTIATE_TEST_SUITE_P(States, ResourceRowStateTest,
                         ::testing::Values(ResourceRowCase{0, false, false, true, 0, ""},
                                           ResourceRowCase{0.5, true, false, false, 1, "source_pause"},
                                           ResourceRowCase{-1, true, false, false, 2, "source_goOn"},
                                           ResourceRowCase{1, false, true, true, 3, ""}));

// A bandwidth measure that answers what the test sets.
class FixedBandwidth : public platform::BandwidthMeasure
{
public:
    qint64 averageBytesPerSecond() const override { return bytesPerSecond; }
    qint64 bytesPerSecond = 0;
};

class ResourceRowFillTest : public class_test::ClassScreenFixture
{
};

// The row shows the pinned mark, the size text and the icon of the content type (the default picture
// for an unknown one); the speed reads the bandwidth measure and the remaining bytes of the temporary
// file; copy link puts the file's address on the pasteboard.
TEST_F(ResourceRowFillTest, FillsAndMeasuresAndCopies)
{
    signIn(kTeacherAccount, 0);
    show(new ZRMyViewController());
    const QString today = QDate(2026, 3, 15).toString("yyyy-MM-dd");
    QVariantMap item{{"resourceId", 9},
                     {"topStart", "2026-03-14"},
                     {"topEnd", "2026-03-16"},
                     {"from", "青川市实验小学"},
                     {"downloadCount", 12},
                     {"pushDate", 1773000000000.0},
                     {"attachment", QVariantMap{{"attachmentName", "课件.pptx"},
                                                {"attachmentSize", 1572864},
                                                {"attachmentSuffix", "pptx"},
                                                {"attachmentContentType", "ppt"},
                                                {"attachmentWebAddr", "/101/resource/9.pptx"}}}};
    QVResourceTableViewCell row(375);
    row.setViewValueWith(item, 4, 2, false);
    EXPECT_FALSE(row.topView()->isHidden());
    EXPECT_TRUE(row.titleLab()->text().startsWith(QStringLiteral("    课件.pptx")));
    EXPECT_TRUE(row.timeLab()->text().endsWith(QStringLiteral("    1.5MB")));
    EXPECT_EQ(row.iconName(), QStringLiteral("source_ppt"));
    EXPECT_EQ(row.videoDownBtn()->currentTitle(), QStringLiteral("12"));

    QFile partial(QVResourceTool::getResourceTempPathWithFileName("2_9.pptx"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.write(QByteArray(524288, 'x'));
    partial.close();
    FixedBandwidth bandwidth;
    bandwidth.bytesPerSecond = 262144;
    row.setBandwidthMeasure(&bandwidth);
    row.setProgress(0.33f);
    EXPECT_EQ(row.progressView()->speedLad()->text(), QStringLiteral("下载中：256.0KB/s"));
    EXPECT_EQ(row.progressView()->timeLab()->text(), QStringLiteral("00:00:04"));
    // The speed and the time left side by side under the bar, in the system font at 9.
    for (auto [label, x] :
         {std::pair{row.progressView()->speedLad(), 0}, std::pair{row.progressView()->timeLab(), 100}}) {
        EXPECT_EQ(label->frame(), QRectF(x, 10, 100, 10));
        EXPECT_EQ(label->font(), platform::ui::Label::systemFont(9));
    }

    item.insert("topEnd", today);
    item["attachment"] = QVariantMap{{"attachmentContentType", "hologram"}};
    row.setViewValueWith(item, 4, 2, true);
    EXPECT_TRUE(row.topView()->isHidden());
    EXPECT_EQ(row.iconName(), QStringLiteral("defaultImageRect100"));
    EXPECT_TRUE(row.videoDownBtn()->isHidden());

    row.setViewValueWith({{"attachment", QVariantMap{{"attachmentWebAddr", "/101/resource/9.pptx"}}}}, 0, 2,
                         false);
    row.copyUrlButtonClick();
    EXPECT_EQ(platform::ui::Pasteboard::general().string(),
              QVConfigrationTool::schoolRoot() + QStringLiteral("file/101/resource/9.pptx"));
}

// A pinned name starts with four spaces that leave room for the pinned mark. The mark must lie in that
// room, between the type icon and the name's first character, and on the name's first line: a mark
// placed at the name's left edge with its own size lies over the first character.
TEST_F(ResourceRowFillTest, PinnedMarkLiesBeforeTheNamesFirstCharacter)
{
    signIn(kTeacherAccount, 0);
    show(new ZRMyViewController());
    const QVariantMap item{
        {"topStart", "2026-03-14"},
        {"topEnd", "2026-03-16"},
        {"attachment", QVariantMap{{"attachmentName", "三年级数学第二单元课件与配套练习"}}}};
    for (const qreal width : {320.0, 375.0}) {
        QVResourceTableViewCell row(width);
        row.setViewValueWith(item, 0, 2, false);
        ASSERT_FALSE(row.topView()->isHidden());
        const platform::ui::Label *title = row.titleLab();
        const QFontMetricsF metrics(title->font());
        const QString firstLine = title->displayedLines().value(0);
        ASSERT_TRUE(firstLine.startsWith(QStringLiteral("    三"))) << firstLine.toStdString();
        const qreal firstCharacter = title->frame().x() + metrics.horizontalAdvance(QStringLiteral("    "));
        const QRectF mark = row.topView()->frame();
        EXPECT_GE(mark.left(), row.imgView()->frame().right()) << width;
        EXPECT_LE(mark.right(), firstCharacter - 1) << width;
        const qreal lineTop = title->frame().y() + (title->frame().height() - 2 * metrics.lineSpacing()) / 2;
        EXPECT_GE(mark.top(), lineTop) << width;
        EXPECT_LE(mark.bottom(), lineTop + metrics.lineSpacing()) << width;
    }
}

// The download picture of every row stands in one column whatever its count: centred with its count,
// it moved a point or three with the count's width. The count shows whole beside it, up to four digits.
TEST_F(ResourceRowFillTest, DownloadPictureKeepsItsPlaceWhateverTheCount)
{
    signIn(kTeacherAccount, 0);
    show(new ZRMyViewController());
    for (const qreal width : {320.0, 375.0}) {
        std::optional<QRectF> first;
        for (const int count : {0, 7, 21, 358, 2048}) {
            QVResourceTableViewCell row(width);
            row.setViewValueWith({{"downloadCount", count}}, 0, 2, false);
            platform::ui::Button *button = row.videoDownBtn();
            const QRectF picture = button->imageView()->frame().translated(button->frame().topLeft());
            if (!first)
                first = picture;
            EXPECT_EQ(picture, *first) << width << " with " << count;
            const platform::ui::Label *title = button->titleLabel();
            EXPECT_GE(title->frame().width(), title->sizeThatFits(QSizeF()).width()) << count;
            EXPECT_GE(title->frame().left(), button->imageView()->frame().right()) << count;
            EXPECT_LE(title->frame().right(), button->bounds().right()) << count;
        }
    }
}

} // namespace

namespace {

const QString kOverriddenName = QStringLiteral(u"cd\u202Efdp.exe");

// A name from the server in one of the resource rows; the text its label shows.
struct OutsideNameCase
{
    const char *where;
    std::function<QString(const QString &name)> shown;
    QString expected;
};

void PrintTo(const OutsideNameCase &c, std::ostream *os)
{
    *os << c.where;
}

class ResourceOutsideNameTest : public class_test::ClassScreenFixture,
                                public ::testing::WithParamInterface<OutsideNameCase>
{
};

QVariantMap outsideNameItem(const QString &name, const QString &from)
{
    return {{"resourceId", 9},
            {"from", from},
            {"pushDate", 1773000000000.0},
            {"attachment", QVariantMap{{"attachmentName", name},
                                       {"attachmentSize", 1024},
                                       {"attachmentSuffix", "pdf"},
                                       {"attachmentContentType", "pdf"}}}};
}

} // namespace

// A right-to-left override in a name from the server made "cd\u202Efdp.exe" read "cdexe.pdf" in the
// resource rows: every row shows such a name without its direction controls.
TEST_P(ResourceOutsideNameTest, ShowsTheNameAsItReads)
{
    signIn(kTeacherAccount, 0);
    EXPECT_EQ(GetParam().shown(kOverriddenName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ResourceOutsideNameTest,
    ::testing::Values(
        OutsideNameCase{"ResourceTitle",
                        [](const QString &name) {
                            QVResourceTableViewCell row(375);
                            row.setViewValueWith(outsideNameItem(name, "班级老师"), 0, 2, false);
                            // The label is aligned to its top with line ends after the text.
                            return row.titleLab()->text().trimmed();
                        },
                        "cdfdp.exe"},
        OutsideNameCase{"ResourceAuthor",
                        [](const QString &name) {
                            QVResourceTableViewCell row(375);
                            row.setViewValueWith(outsideNameItem("课件.pdf", name), 0, 2, false);
                            return row.authorLab()->text();
                        },
                        "cdfdp.exe"},
        OutsideNameCase{"CloudFile",
                        [](const QString &name) {
                            QVDownloadCell row(375);
                            row.setViewWithInfo({{"name", name}, {"nameFile", "a.pdf"}, {"size", 10}}, 0);
                            return row.nameLabel()->text();
                        },
                        "cdfdp.exe"},
        OutsideNameCase{"CloudFileTeacher",
                        [](const QString &name) {
                            QVDownloadCell row(375);
                            row.setViewWithInfo({{"name", "a.pdf"}, {"teacherName", name}, {"size", 10}}, 0);
                            return row.descLabel()->text().section(QLatin1Char(' '), 1, 1);
                        },
                        "cdfdp.exe"},
        OutsideNameCase{"Upload",
                        [](const QString &name) {
                            QVUploadListTableViewCell row(375);
                            row.setViewWithData({{"attachmentName", name}, {"date", "2026-03-15 10:00:00"}});
                            return row.name()->text();
                        },
                        "cdfdp.exe"},
        OutsideNameCase{"CourseVideo",
                        [](const QString &name) {
                            QVCourseVideoCell row(375);
                            row.setViewWithInfo({{"title", name}});
                            return row.classroomNameLabel()->text();
                        },
                        "cdfdp.exe"}),
    [](const auto &info) { return std::string(info.param.where); });
