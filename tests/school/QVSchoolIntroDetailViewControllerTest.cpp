#include <algorithm>

#include <QFile>
#include <QList>
#include <QUrl>

#include "SchoolScreenFixture.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "school/QVSchoolDetailCell.h"
#include "school/QVSchoolIntroDetailViewController.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRActionSheet.h"

namespace {

using namespace school_test;
using scenario_cases::PrintTo;

const QString kSchoolPath = QStringLiteral("brell_spring/rest/school/101");

// The introduction of school 101 in a window, with dialled numbers and opened addresses recorded.
class SchoolIntroFixture : public SchoolScreenFixture
{
protected:
    void SetUp() override
    {
        SchoolScreenFixture::SetUp();
        QVUserToolView::setDialer([this](const QUrl &url) { dialed << url; });
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return desktopOpens;
        });
        signInTeacher();
    }
    void TearDown() override
    {
        QVUserToolView::setDialer({});
        platform::UrlOpener::setHandler({});
        SchoolScreenFixture::TearDown();
    }
    // The server answers the next request for the school with `body` instead of the seed's record.
    void answerSchool(const QByteArray &body)
    {
        sim::SimFault fault = support::answerWith("GET", kSchoolPath, 200, body);
        fault.times = 1;
        sim().addFault(fault);
    }
    QVSchoolIntroDetailViewController *open(const QSizeF &size = QSizeF(375, 667))
    {
        auto *screen = new QVSchoolIntroDetailViewController();
        screen->setData(QVariantMap{{"id", 101}, {"name", "列表里的名字"}});
        screen->setSchoolId(101);
        show(screen, size);
        return screen;
    }
    // Waits for the answer to be shown.
    static bool filled(QVSchoolIntroDetailViewController *screen)
    {
        return screen->descriptionLabel() != nullptr;
    }
    QVSchoolDetailCell *row(QVSchoolIntroDetailViewController *screen, int index)
    {
        return qobject_cast<QVSchoolDetailCell *>(screen->myTableView()->cellForRowAtIndexPath({0, index}));
    }
    void select(QVSchoolIntroDetailViewController *screen, const QString &key)
    {
        const int index = int(screen->titleArray().indexOf(key));
        ASSERT_GE(index, 0) << key.toStdString();
        screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(), {0, index});
        support::pumpEvents();
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }

    QList<QUrl> dialed;
    QList<QUrl> opened;
    bool desktopOpens = true;
};

struct RowsCase
{
    const char *scenario;
    QByteArray body;
    QStringList keys;
    QStringList texts;
    QString footer;
};

class SchoolIntroRowsTest : public SchoolIntroFixture, public ::testing::WithParamInterface<RowsCase>
{
};

// Rows come only for the fields present and not empty, always in the order address, web site,
// e-mail, telephone, each with its field's icon and the value as sent (a number as its digits); the
// footer shows the description or "暂无简介"; the title becomes the school's name. A row for an empty
// field, a shuffled order or a footer left empty would show here.
TEST_P(SchoolIntroRowsTest, ShowsRowsOfTheFieldsPresent)
{
    const RowsCase &c = GetParam();
    answerSchool(c.body);
    QVSchoolIntroDetailViewController *screen = open();
    QINDRA_PUMP_UNTIL(filled(screen));
    EXPECT_EQ(screen->titleArray(), c.keys);
    ASSERT_EQ(screen->myTableView()->numberOfRowsInSection(0), c.keys.size());
    for (int i = 0; i < c.keys.size(); ++i) {
        QVSchoolDetailCell *cell = row(screen, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->detailLabel()->text(), c.texts.at(i));
        EXPECT_EQ(cell->iconImageView()->image(),
                  platform::ui::Image::named("school_detail_" + c.keys.at(i)));
        EXPECT_FALSE(cell->iconImageView()->image().isNull());
    }
    EXPECT_EQ(screen->descriptionLabel()->text(), c.footer);
    EXPECT_EQ(screen->naviBar()->title(), QStringLiteral("东湖小学"));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SchoolIntroRowsTest,
    ::testing::Values(
        RowsCase{"all",
                 R"({"name": "东湖小学", "phone": "0571-1、0571-2", "email": "a@b.cn", "url": "http://x.cn",
                     "address": "湖滨路9号", "description": "百年老校"})",
                 {"address", "url", "email", "phone"},
                 {"湖滨路9号", "http://x.cn", "a@b.cn", "0571-1、0571-2"},
                 "百年老校"},
        RowsCase{"addressAndPhone",
                 R"({"name": "东湖小学", "phone": "0571-86543210", "address": "湖滨路9号"})",
                 {"address", "phone"},
                 {"湖滨路9号", "0571-86543210"},
                 "暂无简介"},
        RowsCase{"emptyTextsAndNumber",
                 R"({"name": "东湖小学", "address": "", "url": null, "email": "", "phone": 86543210,
                     "description": ""})",
                 {"phone"},
                 {"86543210"},
                 "暂无简介"},
        RowsCase{"none", R"({"name": "东湖小学"})", {}, {}, "暂无简介"}));

class SchoolIntroLayoutTest : public SchoolIntroFixture, public ::testing::WithParamInterface<QSizeF>
{
};

// On every screen width the rows lay out their icon and text: a row as wide as a new row already is
// (320 points) gets no resize, and a row that waited for one showed nothing there.
TEST_P(SchoolIntroLayoutTest, RowsLayOutOnEveryScreenWidth)
{
    QVSchoolIntroDetailViewController *screen = open(GetParam());
    QINDRA_PUMP_UNTIL(filled(screen));
    support::pumpEvents();
    for (int i = 0; i < screen->titleArray().size(); ++i) {
        QVSchoolDetailCell *cell = row(screen, i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->iconImageView()->frame(),
                  QRectF(12, (cell->contentView()->height() - 20) / 2, 20, 20));
        EXPECT_EQ(cell->detailLabel()->frame().width(), GetParam().width() - 56);
        EXPECT_EQ(cell->detailLabel()->displayedLines().join(QString()), cell->detailLabel()->text());
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SchoolIntroLayoutTest,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667)));

struct CarouselCase
{
    const char *scenario;
    QSizeF screen;
    QByteArray body;
    int pictures; // 0: no header
    qreal height;
};

class SchoolIntroCarouselTest : public SchoolIntroFixture, public ::testing::WithParamInterface<CarouselCase>
{
};

// The carousel shows the large forms of pictures 0 to pic - 1 of this school, 220 points high on
// 667- and 736-point screens and 180 on the others; without pictures there is no header. A picture
// address of the signed-in school instead of the shown one, or the small form, would show here.
TEST_P(SchoolIntroCarouselTest, ShowsTheSchoolsLargePictures)
{
    const CarouselCase &c = GetParam();
    signInTeacher(sim::demo::kSchoolB);
    answerSchool(c.body);
    QVSchoolIntroDetailViewController *screen = open(c.screen);
    QINDRA_PUMP_UNTIL(filled(screen));
    auto *carousel = qobject_cast<QVFocusImageFrame *>(screen->myTableView()->tableHeaderView());
    if (c.pictures == 0) {
        EXPECT_EQ(carousel, nullptr);
        return;
    }
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->tag(), QVSchoolIntroDetailViewController::kCarouselTag);
    EXPECT_EQ(carousel->frame().size(), QSizeF(c.screen.width(), c.height));
    EXPECT_TRUE(carousel->isAutoPlay());
    QStringList addresses;
    for (const QVFocusImageItem &item : carousel->pageItems())
        if (!addresses.contains(item.image()))
            addresses << item.image();
    QStringList expected;
    for (int i = 0; i < c.pictures; ++i)
        expected << QStringLiteral("%1file/101/image/%2@l.jpg").arg(QVConfigrationTool::schoolRoot()).arg(i);
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SchoolIntroCarouselTest,
                         ::testing::Values(CarouselCase{"threeTall", {375, 667}, R"({"pic": 3})", 3, 220},
                                           CarouselCase{"oneSmall", {320, 568}, R"({"pic": "1"})", 1, 180},
                                           CarouselCase{"twoPlus", {414, 736}, R"({"pic": 2})", 2, 220},
                                           CarouselCase{"none", {375, 667}, R"({"pic": 0})", 0, 0},
                                           CarouselCase{"missing", {375, 667}, R"({"name": "x"})", 0, 0}));

class SchoolIntroTest : public SchoolIntroFixture
{
};

// The first visit waits for the school under the indicator "加载..." and shows nothing before the
// answer; the answer is kept, so the second visit loads without the indicator, yet still shows
// nothing until its own answer (the cached record is never shown).
TEST_F(SchoolIntroTest, CacheDecidesOnlyTheIndicator)
{
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kSchoolPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVSchoolIntroDetailViewController *first = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kSchoolPath) == 1);
    EXPECT_EQ(platform::ui::ProgressHUD::hudsOn(first->view()).size(), 1);
    EXPECT_EQ(first->myTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(first->naviBar()->title(), QStringLiteral("学校简介"));
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(filled(first));
    EXPECT_EQ(first->naviBar()->title(), QStringLiteral("青川市实验小学"));
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath("get_school_101")));

    QVSchoolIntroDetailViewController *second = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kSchoolPath) == 2);
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(second->view()).isEmpty());
    EXPECT_EQ(second->myTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(second->naviBar()->title(), QStringLiteral("学校简介"));
    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(filled(second));
    EXPECT_EQ(second->titleArray(), (QStringList{"address", "url", "email", "phone"}));
}

// An answer that is not a record changes nothing; a failed request shows the tip "网络连接失败" and
// leaves the screen empty under its own title.
TEST_F(SchoolIntroTest, WrongAnswerAndFailureLeaveTheScreenEmpty)
{
    answerSchool(R"([{"name": "不是记录"}])");
    QVSchoolIntroDetailViewController *listAnswer = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kSchoolPath) == 1);
    support::pumpEvents();
    EXPECT_FALSE(filled(listAnswer));
    EXPECT_EQ(listAnswer->naviBar()->title(), QStringLiteral("学校简介"));
    EXPECT_EQ(listAnswer->myTableView()->numberOfRowsInSection(0), 0);

    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:1"));
    QVSchoolIntroDetailViewController *failed = open();
    QINDRA_PUMP_UNTIL([&] {
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
            if (hud->text() == QStringLiteral("网络连接失败"))
                return true;
        return false;
    }());
    EXPECT_FALSE(filled(failed));
    EXPECT_EQ(failed->myTableView()->numberOfRowsInSection(0), 0);
}

struct UrlCase
{
    const char *scenario;
    const char *url;
    bool opens;
};

class SchoolIntroUrlTest : public ::testing::TestWithParam<UrlCase>
{
};

// Only an http or https address opens as a web page: a school's "url" without a scheme, of another
// scheme, or a script would otherwise be handed to the web view.
TEST_P(SchoolIntroUrlTest, OpensOnlyWebAddresses)
{
    EXPECT_EQ(QVSchoolIntroDetailViewController::opensAsWebPage(QUrl(QString::fromUtf8(GetParam().url))),
              GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Addresses, SchoolIntroUrlTest,
                         ::testing::Values(UrlCase{"http", "http://www.qcsyxx.edu.cn", true},
                                           UrlCase{"httpsUpper", "HTTPS://www.qcsyxx.edu.cn/intro", true},
                                           UrlCase{"noScheme", "www.qcsyxx.edu.cn", false},
                                           UrlCase{"ftp", "ftp://files.qcsyxx.edu.cn", false},
                                           UrlCase{"script", "javascript:alert(1)", false},
                                           UrlCase{"file", "file:///etc/passwd", false},
                                           UrlCase{"phone", "tel:057187012345", false},
                                           UrlCase{"noHost", "http://", false}, UrlCase{"empty", "", false}));

// The web-site row pushes the web page at the school's address; a school whose address is not a web
// address stays where it is and opens nothing.
TEST_F(SchoolIntroTest, UrlRowOpensTheWebPageOnlyForWebAddresses)
{
    answerSchool(R"({"name": "东湖小学", "url": "dhxx.qc.edu.cn"})");
    QVSchoolIntroDetailViewController *screen = open();
    QINDRA_PUMP_UNTIL(filled(screen));
    select(screen, "url");
    EXPECT_EQ(topScreen(), screen);
    EXPECT_TRUE(opened.isEmpty());

    const QString site = QVConfigrationTool::schoolRoot() + QStringLiteral("site");
    answerSchool(QStringLiteral(R"({"name": "东湖小学", "url": "%1"})").arg(site).toUtf8());
    QVSchoolIntroDetailViewController *again = open();
    QINDRA_PUMP_UNTIL(filled(again));
    select(again, "url");
    auto *web = qobject_cast<QVMyWebviewController *>(topScreen());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), QUrl(site));
}

// One number is dialled at once; "、"-separated numbers are offered in a sheet under "请选择要拨打的电话号码"
// and the chosen one is opened as "tel://" with that number; "取消" calls nobody. The address and e-mail
// rows do nothing. A desktop that cannot dial says so instead of leaving the choice unanswered.
TEST_F(SchoolIntroTest, PhoneRowDialsOrOffersTheNumbers)
{
    answerSchool(
        R"({"name": "东湖小学", "phone": "0571-86543210", "address": "湖滨路9号", "email": "a@b.cn"})");
    QVSchoolIntroDetailViewController *single = open();
    QINDRA_PUMP_UNTIL(filled(single));
    select(single, "address");
    select(single, "email");
    EXPECT_TRUE(dialed.isEmpty());
    EXPECT_EQ(sheet(), nullptr);
    select(single, "phone");
    EXPECT_EQ(dialed, (QList<QUrl>{QUrl("tel:0571-86543210")}));
    EXPECT_EQ(sheet(), nullptr);

    dialed.clear();
    answerSchool(R"({"name": "东湖小学", "phone": "0571-87012345、0571-87012346、0571-87012399"})");
    QVSchoolIntroDetailViewController *several = open();
    QINDRA_PUMP_UNTIL(filled(several));
    select(several, "phone");
    ZRActionSheet *shown = sheet();
    ASSERT_NE(shown, nullptr);
    QStringList titles;
    for (platform::ui::Button *button : shown->rowButtons())
        titles << button->currentTitle();
    EXPECT_EQ(titles, (QStringList{"0571-87012345", "0571-87012346", "0571-87012399", "取消"}));
    QStringList texts;
    for (platform::ui::Label *label :
         shown->actionView()->findChildren<platform::ui::Label *>(Qt::FindDirectChildrenOnly))
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{"请选择要拨打的电话号码"}));
    shown->buttonPressed(shown->rowButtons().at(1));
    QINDRA_PUMP_UNTIL(sheet() == nullptr);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("tel://0571-87012346")}));
    EXPECT_TRUE(dialed.isEmpty());

    select(several, "phone");
    ASSERT_NE(sheet(), nullptr);
    sheet()->buttonPressed(sheet()->rowButtons().last());
    QINDRA_PUMP_UNTIL(sheet() == nullptr);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());

    desktopOpens = false;
    select(several, "phone");
    ASSERT_NE(sheet(), nullptr);
    sheet()->buttonPressed(sheet()->rowButtons().first());
    QINDRA_PUMP_UNTIL(sheet() == nullptr);
    EXPECT_EQ(opened.last(), QUrl("tel://0571-87012345"));
    const QList<platform::ui::AlertView *> told = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first()->message(), "设备不支持拨打电话");
    told.first()->clickButtonAtIndex(0);
}

} // namespace
