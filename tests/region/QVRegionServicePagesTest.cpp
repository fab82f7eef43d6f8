// The consulting questions, the service page, the walk from a region to its schools, the module
// routing and the public pages container, in a phone-sized window against the simulated server.
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include "RegionScreenFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVSession.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "region/QVAddEdcQuestionView.h"
#include "region/QVEdcConsultDetailView.h"
#include "region/QVEdcConsultViewController.h"
#include "region/QVEdcNewsViewController.h"
#include "region/QVEducationIntroViewController.h"
#include "region/QVHomePublicViewController.h"
#include "region/QVIntroCommonViewController.h"
#include "region/QVRegionEducationViewController.h"
#include "region/QVServiceIntroViewController.h"
#include "region/QVSexondDefaultViewController.h"
#include "support/RecordingAppInterface.h"
#include "support/ServiceDoubles.h"
#include "support/ShownLines.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVLinkWebViewController.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

namespace {

using namespace region_test;
using platform::ui::IndexPath;
using platform::ui::View;

const QString kQuestionsPath = kRegionRootPath + "rest/question";
const QString kPhonePath = kRegionRootPath + "rest/phone";
const QString kFaqPath = kRegionRootPath + "rest/faq";
const QString kSchoolPath = QStringLiteral("brell_spring/rest/school");

class RegionServicePagesTest : public RegionScreenFixture
{
protected:
    void SetUp() override
    {
        RegionScreenFixture::SetUp();
        chooseBureau(1176, 330100);
        QVUserToolView::setDialer([this](const QUrl &url) { dialed << url; });
    }
    void TearDown() override
    {
        QVUserToolView::setDialer({});
        QVTextMeasurer::resetCurrent();
        RegionScreenFixture::TearDown();
    }
    void signInParent()
    {
        const QVariantMap answer = sim().signIn(sim::demo::kParentAccount, 1, sim::demo::kSchoolA);
        ASSERT_FALSE(answer.isEmpty());
        platform::UserDefaults::standardUserDefaults().setInteger(
            1, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
        QVSession::saveUserInfoAfterLoginWithData(answer, 1);
        ASSERT_EQ(QVUserTool::currentUserId(), sim::demo::kParent);
    }
    QString tipOn(QWidget *view) const
    {
        auto *label = qobject_cast<platform::ui::Label *>(
            static_cast<platform::ui::View *>(view)->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
        return label ? label->text() : QString();
    }
    QStringList sheetTitles() const
    {
        QStringList titles;
        if (ZRActionSheet *choices = sheet())
            for (platform::ui::Button *row : choices->rowButtons())
                titles << row->title(platform::ui::Control::StateNormal);
        return titles;
    }

    support::ServiceDoubles services;
    QList<QUrl> dialed;
};

// Signed out: one list without headers, no user id asked, and "添加" presents the sign-in screen
// instead of the form. Would catch headers over a signed-out list or a form opened without an asker.
TEST_F(RegionServicePagesTest, SignedOutListHasNoHeadersAndAskSignsIn)
{
    auto *list = new QVEdcConsultViewController();
    push(list);
    QINDRA_PUMP_UNTIL(list->finishedLoads() == 1);
    EXPECT_FALSE(sim().requests("GET", kQuestionsPath).first().has("userId"));
    EXPECT_TRUE(list->myConsultData().isEmpty());
    EXPECT_EQ(list->allConsultData().size(), 5);
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(list->myTableView(), 0).value_or(-1), 0);
    EXPECT_EQ(list->tableViewViewForHeaderInSection(list->myTableView(), 0), nullptr);
    support::RecordingAppInterface appInterface;
    list->addConsultButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(appInterface.loginPresentations.size(), 1);
    EXPECT_EQ(topScreen(), list);
}

// A signed-in parent sees the own questions under "我的咨询"; embedded, "添加" stands in that header
// and a row pushes the question on the host's navigation.
TEST_F(RegionServicePagesTest, SignedInSplitsAndEmbeddedHeaderAsks)
{
    signInParent();
    auto *list = embed(new QVEdcConsultViewController());
    QINDRA_PUMP_UNTIL(list->finishedLoads() == 1);
    EXPECT_EQ(sim().requests("GET", kQuestionsPath).first().value("userId"), "3001");
    ASSERT_EQ(list->myConsultData().size(), 2);
    EXPECT_EQ(list->allConsultData().size(), 3);
    EXPECT_EQ(list->tableViewHeightForHeaderInSection(list->myTableView(), 1).value_or(-1), 44);
    QWidget *header = list->tableViewViewForHeaderInSection(list->myTableView(), 0);
    ASSERT_NE(header, nullptr);
    const auto buttons = header->findChildren<platform::ui::Button *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->title(platform::ui::Control::StateNormal), QStringLiteral("添加"));
    buttons.first()->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_NE(qobject_cast<QVAddEdcQuestionView *>(topScreen()), nullptr);
    delete header;
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    auto *detail = qobject_cast<QVEdcConsultDetailView *>(topScreen());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->questionId(), 9002);
}

// The list's cache carries the bureau: after a change of bureau the previous bureau's questions never
// show while the new answer is on the way.
TEST_F(RegionServicePagesTest, ListCacheIsPerBureau)
{
    auto *first = new QVEdcConsultViewController();
    push(first);
    QINDRA_PUMP_UNTIL(first->finishedLoads() == 1);
    ASSERT_EQ(first->allConsultData().size(), 5);
    chooseBureau(1194, 320000);
    sim().addFault(held("rest/question"));
    auto *other = new QVEdcConsultViewController();
    push(other);
    QINDRA_PUMP_UNTIL(requestCount("GET", kQuestionsPath) == 2);
    EXPECT_TRUE(other->allConsultData().isEmpty());
    EXPECT_TRUE(hudShown(other));
}

// A question with answers lists them; one without shows "暂无回复" once the server answered. An
// answer that is not a question record (a list, 500) changes nothing and is not cached: the next visit
// still shows the cached question. Would catch a detail page that takes any answer as its record.
TEST_F(RegionServicePagesTest, DetailShowsAnswersAndTakesOnlyARecord)
{
    auto *answered = new QVEdcConsultDetailView();
    answered->setQuestionId(9001);
    push(answered);
    QINDRA_PUMP_UNTIL(answered->finishedLoads() == 1);
    EXPECT_EQ(answered->myTableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(answered->questionCreateUserLabel()->text(), QStringLiteral("咨询人：张伟"));
    EXPECT_EQ(tipOn(answered->myTableView()), QString());

    auto *open = new QVEdcConsultDetailView();
    open->setQuestionId(9002);
    push(open);
    QINDRA_PUMP_UNTIL(open->finishedLoads() == 1);
    EXPECT_EQ(tipOn(open->myTableView()), QStringLiteral("暂无回复"));

    for (const QByteArray &body : {QByteArray("[1, 2]"), QByteArray("null")}) {
        simServer().clearFaults();
        sim().addFault(support::answerWith("GET", kQuestionsPath + "/9001", 200, body));
        auto *again = new QVEdcConsultDetailView();
        again->setQuestionId(9001);
        push(again);
        QINDRA_PUMP_UNTIL(again->finishedLoads() == 1);
        EXPECT_EQ(again->questionTitleLabel()->text(), QStringLiteral("孩子转学需要准备哪些材料？"));
        EXPECT_EQ(again->answerList().size(), 2);
    }
}

// The question's head joins the table only when the question arrives; a page closed before that takes
// its head with it instead of leaving a window-less view behind.
TEST_F(RegionServicePagesTest, DetailClosedBeforeItsQuestionLeavesNoHead)
{
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kQuestionsPath + "/9001";
    hold.hold = true;
    sim().addFault(hold);
    auto *detail = new QVEdcConsultDetailView();
    detail->setQuestionId(9001);
    push(detail);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    QPointer<platform::ui::View> head = detail->headQuestionView();
    ASSERT_FALSE(head.isNull());
    EXPECT_EQ(head->parent(), nullptr);

    navigation->popViewControllerAnimated(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(head.isNull()) << "the question's head outlived its page";
}

// The reply goes through the input bar: an empty text sends nothing, blanks are sent, with the user's
// name and id; the server refuses a parent, which the page reports as a failure.
TEST_F(RegionServicePagesTest, ReplyThroughTheInputBar)
{
    signInParent();
    auto *detail = new QVEdcConsultDetailView();
    detail->setQuestionId(9002);
    push(detail);
    QINDRA_PUMP_UNTIL(detail->finishedLoads() == 1);
    detail->inputBarView(nullptr, QString());
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", kQuestionsPath + "/9002"), 0);
    detail->inputBarView(nullptr, QStringLiteral("  "));
    QINDRA_PUMP_UNTIL(requestCount("POST", kQuestionsPath + "/9002") == 1);
    const sim::SimLogEntry reply = sim().requests("POST", kQuestionsPath + "/9002").first();
    EXPECT_EQ(reply.value("answer"), "  ");
    EXPECT_EQ(reply.value("updateUser"), QStringLiteral("张伟"));
    EXPECT_EQ(reply.value("updateUserId"), "3001");
    QINDRA_PUMP_UNTIL(notice() == QStringLiteral("网络连接错误，请检查网络连接！"));
}

// While the reply bar's keyboard shows, a touch on the page closes it; while it is down a touch on the
// page reaches the page.
TEST_F(RegionServicePagesTest, TouchOnThePageClosesTheKeyboard)
{
    signInParent();
    auto *detail = new QVEdcConsultDetailView();
    detail->setQuestionId(9002);
    push(detail);
    QINDRA_PUMP_UNTIL(detail->finishedLoads() == 1);
    auto *bar = new QVInputBarView(QRectF(0, window->height() - 50, window->width(), 50));
    detail->view()->addSubview(bar);
    detail->setInputBarView(bar);
    support::pumpEvents();
    EXPECT_TRUE(platform::ui::gestureRecognizersOf(detail->view()).isEmpty());

    bar->textView()->becomeFirstResponder();
    QINDRA_PUMP_UNTIL(window->keyboard()->isVisible());
    testing_ui::Finger(window.get()).tap(QPointF(window->width() / 2, 200));
    QINDRA_PUMP_UNTIL(!window->keyboard()->isVisible());
    EXPECT_FALSE(bar->textView()->textEdit()->hasFocus());
}

// A line break typed into the question's text closes the keyboard and stays in the text, as on the
// other forms with a long text; the form used to keep the keyboard up.
TEST_F(RegionServicePagesTest, AskFormLineBreakClosesTheKeyboardAndStays)
{
    signInParent();
    auto *form = new QVAddEdcQuestionView();
    push(form);
    ZRTextView *text = form->contentTextView();
    ASSERT_TRUE(text->becomeFirstResponder());
    support::pumpEvents();
    QTest::keyClicks(text->textEdit(), QStringLiteral("Hi"));
    EXPECT_TRUE(text->isFirstResponder());
    QTest::keyClick(text->textEdit(), Qt::Key_Return);
    support::pumpEvents();
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_EQ(text->text(), QStringLiteral("Hi\n"));
}

// The form checks the title first, then posts; only an answer saying success shows "发布成功", whose
// "确定" reloads the list and closes the form. A refusal that reaches the success block shows its own
// message and keeps the form. Would catch "发布成功" over any answer.
TEST_F(RegionServicePagesTest, AskFormChecksPostsAndReloads)
{
    signInParent();
    auto *list = new QVEdcConsultViewController();
    push(list);
    QINDRA_PUMP_UNTIL(list->finishedLoads() == 1);
    list->addConsultButtonPressed();
    support::pumpEvents();
    auto *form = qobject_cast<QVAddEdcQuestionView *>(topScreen());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->titleTextField()->isFirstResponder());
    form->postQuestion();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("请输入标题"));
    alert()->clickButtonAtIndex(0);
    support::pumpEvents();

    form->titleTextField()->setText(QStringLiteral("周末开放图书馆吗？"));
    form->contentTextView()->setText(QStringLiteral("想带孩子去看书。"));
    sim().addFault(support::answerWith("POST", kQuestionsPath, 200,
                                       R"({"success": false, "message": "今日提问次数已满"})"));
    form->postQuestion();
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("今日提问次数已满"));
    alert()->clickButtonAtIndex(0);
    advance(1000);
    support::pumpEvents();
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(topScreen(), form);

    simServer().clearFaults();
    form->postQuestion();
    QINDRA_PUMP_UNTIL(requestCount("POST", kQuestionsPath) == 2);
    QINDRA_PUMP_UNTIL(!hudShown(form));
    advance(UIViewController_ZRPOP::kAlertDelayMSecs);
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("发布成功"));
    alert()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(requestCount("GET", kQuestionsPath) == 2);
    QINDRA_PUMP_UNTIL(list->finishedLoads() == 2);
    EXPECT_EQ(topScreen(), list);
    EXPECT_EQ(list->myConsultData().size(), 3);
}

// The service page opens on the offices; one number dials at once (only its digits), several offer a
// sheet whose "取消" dials nothing. A FAQ answer that is not a list keeps the questions shown; a
// question's button opens its full text as kind 7.
TEST_F(RegionServicePagesTest, ServicePageDialsAndOpensQuestions)
{
    auto *page = new QVServiceIntroViewController();
    push(page);
    QINDRA_PUMP_UNTIL(page->finishedLoads() == 1);
    EXPECT_EQ(page->segmentedControl()->selectedSegmentIndex(), 1);
    EXPECT_TRUE(page->questionTableView()->isHidden());
    ASSERT_EQ(page->phoneData().size(), 5);

    page->tableViewDidSelectRowAtIndexPath(page->phoneTableView(), IndexPath(0, 3));
    support::pumpEvents();
    EXPECT_EQ(dialed, (QList<QUrl>{QUrl("tel:057187001250")}));
    dialed.clear();

    page->tableViewDidSelectRowAtIndexPath(page->phoneTableView(), IndexPath(0, 2));
    support::pumpEvents();
    EXPECT_EQ(sheetTitles(), (QStringList{"0571-87001240", "0571-87001241", "0571-87001242", "取消"}));
    sheet()->buttonPressed(sheet()->rowButtons().last());
    support::pumpEvents();
    EXPECT_TRUE(dialed.isEmpty());
    page->tableViewDidSelectRowAtIndexPath(page->phoneTableView(), IndexPath(0, 1));
    support::pumpEvents();
    sheet()->buttonPressed(sheet()->rowButtons().at(1));
    support::pumpEvents();
    EXPECT_EQ(dialed, (QList<QUrl>{QUrl("tel:0571-87001236")}));

    page->segmentedControl()->setSelectedSegmentIndex(0);
    page->segmentedButtonPressed(page->segmentedControl());
    QINDRA_PUMP_UNTIL(page->finishedLoads() == 2);
    EXPECT_FALSE(page->questionTableView()->isHidden());
    const int questions = int(page->faqData().size());
    ASSERT_GE(questions, 4);
    sim().addFault(support::answerWith("GET", kFaqPath, 200, R"({"rows": []})"));
    page->menuSelectedAtIndex(0);
    QINDRA_PUMP_UNTIL(page->finishedLoads() == 3);
    EXPECT_EQ(page->questionTableView()->numberOfRowsInSection(0), questions);

    auto *cell = qobject_cast<QVFaqTableViewCell *>(
        page->tableViewCellForRowAtIndexPath(page->questionTableView(), IndexPath(0, 1)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->contentView()->backgroundColor(), QColor(244, 254, 255));
    page->questionTableView()->reloadData();
    support::pumpEvents();
    auto *shown =
        qobject_cast<QVFaqTableViewCell *>(page->questionTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    ASSERT_NE(shown, nullptr);
    shown->checkButton()->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_STREQ(topScreen()->metaObject()->className(), "QVNewsDetailViewController");
    EXPECT_EQ(topScreen()->property("newsType").toInt(), 7);
    EXPECT_EQ(topScreen()->property("dataId").toLongLong(),
              page->faqData().at(1).toMap().value("id").toLongLong());
}

// The lines shown at the foot of the page's segment band.
int linesUnderTheBand(QVServiceIntroViewController *page)
{
    const QWidget *band = page->segmentedControl()->parentWidget();
    return support::shownLinesNear(page->view(), band->mapTo(page->view(), QPoint(0, band->height())).y());
}

// Under the segment band each list shows one line: the offices list its own header line, the questions
// the band's.
TEST_F(RegionServicePagesTest, ServicePageShowsOneLineUnderItsBand)
{
    auto *page = new QVServiceIntroViewController();
    push(page);
    QINDRA_PUMP_UNTIL(page->finishedLoads() == 1);
    EXPECT_EQ(linesUnderTheBand(page), 1) << "offices";
    page->segmentedControl()->setSelectedSegmentIndex(0);
    page->segmentedButtonPressed(page->segmentedControl());
    QINDRA_PUMP_UNTIL(page->finishedLoads() == 2);
    EXPECT_EQ(linesUnderTheBand(page), 1) << "questions";
}

// From a province bureau: the cities, then a city's districts with those ending 95 to 99 first and
// alone on their rows; such a district opens all its schools, another its school types, a type its
// schools and a school its introduction.
TEST_F(RegionServicePagesTest, WalkFromProvinceToSchool)
{
    chooseBureau(1194, 320000);
    auto *province = new QVEducationIntroViewController();
    province->setTitle(QStringLiteral("学校简介"));
    push(province);
    QINDRA_PUMP_UNTIL(province->finishedLoads() == 1);
    EXPECT_EQ(sim().requests("GET", kRegionRootPath + "rest/region").first().value("level"), "2");
    ASSERT_EQ(province->dataArr().size(), 13);
    province->menubuttonPressed(province->regionButtons().at(0));
    support::pumpEvents();
    auto *city = qobject_cast<QVEducationIntroViewController *>(topScreen());
    ASSERT_NE(city, nullptr);
    QINDRA_PUMP_UNTIL(city->finishedLoads() == 1);
    EXPECT_EQ(city->levelCode(), 3);
    const QList<platform::ui::Button *> districts = city->regionButtons();
    ASSERT_GE(districts.size(), 4);
    EXPECT_EQ(districts.at(0)->frame().topLeft(), QPointF(0, 0));
    EXPECT_EQ(districts.at(1)->frame().topLeft(), QPointF(0, 44));
    EXPECT_EQ(districts.at(2)->frame().topLeft(), QPointF(0, 88));
    EXPECT_EQ(districts.at(3)->frame().topLeft(), QPointF(125, 88));

    city->menubuttonPressed(districts.at(0));
    support::pumpEvents();
    auto *special = qobject_cast<QVIntroCommonViewController *>(topScreen());
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->aType(), 1);
    QINDRA_PUMP_UNTIL(special->finishedLoads() == 1);
    navigation->popViewControllerAnimated(false);

    int qinhuai = -1;
    for (int i = 0; i < city->dataArr().size(); ++i)
        if (city->dataArr().at(i).toMap().value("code").toLongLong() == 320104)
            qinhuai = i;
    ASSERT_GE(qinhuai, 0);
    city->menubuttonPressed(city->regionButtons().at(qinhuai));
    support::pumpEvents();
    auto *types = qobject_cast<QVIntroCommonViewController *>(topScreen());
    ASSERT_NE(types, nullptr);
    QINDRA_PUMP_UNTIL(types->finishedLoads() == 1);
    EXPECT_EQ(types->aType(), 0);
    ASSERT_EQ(types->dataArr().size(), 3);
    types->tableViewDidSelectRowAtIndexPath(types->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    auto *schools = qobject_cast<QVIntroCommonViewController *>(topScreen());
    ASSERT_NE(schools, types);
    QINDRA_PUMP_UNTIL(schools->finishedLoads() == 1);
    EXPECT_EQ(sim().requests("GET", kSchoolPath).last().value("years"), "6");
    ASSERT_EQ(schools->dataArr().size(), 2);
    schools->tableViewDidSelectRowAtIndexPath(schools->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    EXPECT_STREQ(topScreen()->metaObject()->className(), "QVSchoolIntroDetailViewController");
    EXPECT_EQ(topScreen()->property("schoolId").toLongLong(), 802);
}

// Searches: from a region page "global" "true"; on a school-type page the page itself searches and
// keeps "years"; a keyword that looks like a query arrives as one value; an empty answer shows
// "没有数据"; an empty field sends nothing.
TEST_F(RegionServicePagesTest, SearchesKeepTheirScope)
{
    chooseBureau(1194, 320100);
    auto *city = new QVEducationIntroViewController();
    push(city);
    QINDRA_PUMP_UNTIL(city->finishedLoads() == 1);
    city->textFieldShouldReturn(city->searchText());
    support::pumpEvents();
    EXPECT_EQ(topScreen(), city);
    city->searchText()->setText(QStringLiteral("外国语"));
    city->textFieldShouldReturn(city->searchText());
    support::pumpEvents();
    auto *found = qobject_cast<QVIntroCommonViewController *>(topScreen());
    ASSERT_NE(found, nullptr);
    QINDRA_PUMP_UNTIL(found->finishedLoads() == 1);
    EXPECT_EQ(sim().requests("GET", kSchoolPath).last().value("global"), "true");
    EXPECT_EQ(found->dataArr().size(), 2);

    auto *typed = new QVIntroCommonViewController();
    typed->setAType(2);
    typed->setRegionCode(320104);
    typed->setSchoolType(6);
    push(typed);
    QINDRA_PUMP_UNTIL(typed->finishedLoads() == 1);
    typed->searchText()->setText(QStringLiteral("&global=true&region=0"));
    typed->textFieldShouldReturn(typed->searchText());
    QINDRA_PUMP_UNTIL(typed->finishedLoads() == 2);
    EXPECT_EQ(topScreen(), typed);
    const sim::SimLogEntry search = sim().requests("GET", kSchoolPath).last();
    EXPECT_EQ(search.value("keyword"), "&global=true&region=0");
    EXPECT_EQ(search.value("years"), "6");
    EXPECT_EQ(search.values("region"), QStringList{"320104"});
    EXPECT_EQ(search.values("keyword").size(), 1);
    EXPECT_FALSE(search.has("global"));
    EXPECT_TRUE(typed->dataArr().isEmpty());
    EXPECT_EQ(tipOn(typed->view()), QStringLiteral("没有数据"));
}

// The walk's pages fail quietly: a server error or a wrong kind of answer keeps what they show and
// gives no notice; the grid's cached regions show at once on the next visit.
TEST_F(RegionServicePagesTest, WalkPagesFailQuietly)
{
    EXPECT_EQ(notice(), QString()) << "at start";
    auto *typed = new QVIntroCommonViewController();
    typed->setAType(2);
    typed->setRegionCode(320104);
    typed->setSchoolType(6);
    push(typed);
    QINDRA_PUMP_UNTIL(typed->finishedLoads() == 1);
    ASSERT_EQ(typed->dataArr().size(), 2);
    EXPECT_EQ(notice(), QString()) << "after load";
    for (const QByteArray &body : {QByteArray("oops"), QByteArray(R"({"rows": []})")}) {
        simServer().clearFaults();
        sim().addFault(support::answerWith("GET", kSchoolPath, body == "oops" ? 500 : 200, body));
        typed->searchText()->setText(QStringLiteral("小学"));
        const int loads = typed->finishedLoads();
        typed->textFieldShouldReturn(typed->searchText());
        QINDRA_PUMP_UNTIL(typed->finishedLoads() == loads + 1);
        EXPECT_EQ(typed->dataArr().size(), 2);
        EXPECT_EQ(notice(), QString());
    }

    chooseBureau(1194, 320100);
    auto *city = new QVEducationIntroViewController();
    push(city);
    QINDRA_PUMP_UNTIL(city->finishedLoads() == 1);
    const int regions = int(city->regionButtons().size());
    sim().addFault(support::answerWith("GET", kRegionRootPath + "rest/region", 500, "oops"));
    auto *again = new QVEducationIntroViewController();
    push(again);
    EXPECT_EQ(again->regionButtons().size(), regions);
    EXPECT_FALSE(hudShown(again));
    QINDRA_PUMP_UNTIL(again->finishedLoads() == 1);
    EXPECT_EQ(again->regionButtons().size(), regions);
    EXPECT_EQ(notice(), QString());
}

struct RegionTimeOutCase
{
    const char *scenario;
    const char *method;
    QString path;  // on the simulated server
    qint64 bureau; // with its region; 0: the fixture's bureau
    qint64 region;
    platform::ui::ViewController *(*make)();
    int loadsOnOpen;
    bool warm; // the request is sent once with an answer before the one that times out
    void (*send)(platform::ui::ViewController *page);
    int (*ended)(platform::ui::ViewController *page);
    QString (*shown)(platform::ui::ViewController *page);
    const char *notice; // empty: no notice
    const char *alert;  // nullptr: no alert
};

void PrintTo(const RegionTimeOutCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionTimeOutTest : public RegionServicePagesTest,
                          public ::testing::WithParamInterface<RegionTimeOutCase>
{
};

// A request that times out leaves the page on screen with what it showed, its indicator gone, and
// gives the page's notice (the list pages), its alert (the form) or nothing (the walk's pages). Would
// catch a page that empties its rows, keeps its indicator or stays silent on a time-out.
TEST_P(RegionTimeOutTest, ShownStays)
{
    const RegionTimeOutCase &c = GetParam();
    if (c.bureau)
        chooseBureau(c.bureau, c.region);
    platform::ui::ViewController *page = c.make();
    push(page);
    QINDRA_PUMP_UNTIL(c.ended(page) == c.loadsOnOpen);
    if (c.warm) {
        c.send(page);
        QINDRA_PUMP_UNTIL(c.ended(page) == c.loadsOnOpen + 1);
    }
    const int ended = c.ended(page);

    sim::SimFault fault;
    fault.method = QString::fromLatin1(c.method);
    fault.path = c.path;
    fault.hold = true;
    sim().addFault(fault);
    c.send(page);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    support::pumpEvents();
    const QString before = c.shown(page);
    advance(HSHttpClient::kTimeoutMSecs);
    QINDRA_PUMP_UNTIL(c.ended(page) == ended + 1);
    support::pumpEvents();

    EXPECT_EQ(c.shown(page), before);
    EXPECT_EQ(topScreen(), page);
    EXPECT_FALSE(hudShown(page));
    EXPECT_EQ(notice(), QString::fromUtf8(c.notice));
    if (c.alert) {
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->message(), QString::fromUtf8(c.alert));
    } else {
        EXPECT_EQ(alert(), nullptr);
    }
}

template <typename Page> Page *regionTimeOutPage(platform::ui::ViewController *page)
{
    return qobject_cast<Page *>(page);
}

QString regionTimeOutSizes(qsizetype data, int rows)
{
    return QStringLiteral("%1/%2").arg(data).arg(rows);
}

const char *const kRegionTimeOutNotice = "网络连接错误，请检查网络连接！";

const RegionTimeOutCase kRegionTimeOutCases[] = {
    {"consultingList", "GET", kQuestionsPath, 0, 0,
     +[]() -> platform::ui::ViewController * { return new QVEdcConsultViewController(); }, 1, true,
     +[](platform::ui::ViewController *p) {
         regionTimeOutPage<QVEdcConsultViewController>(p)->requestRegionConsultInfo();
     },
     +[](platform::ui::ViewController *p) {
         return regionTimeOutPage<QVEdcConsultViewController>(p)->finishedLoads();
     },
     +[](platform::ui::ViewController *p) {
         auto *list = regionTimeOutPage<QVEdcConsultViewController>(p);
         return regionTimeOutSizes(list->allConsultData().size(),
                                   list->myTableView()->numberOfRowsInSection(0));
     },
     kRegionTimeOutNotice, nullptr},
    {"questionDetail", "GET", kQuestionsPath + "/9001", 0, 0,
     +[]() -> platform::ui::ViewController * {
         auto *detail = new QVEdcConsultDetailView();
         detail->setQuestionId(9001);
         return detail;
     },
     1, true,
     +[](platform::ui::ViewController *p) {
         regionTimeOutPage<QVEdcConsultDetailView>(p)->requestRegionConsultDetailInfo();
     },
     +[](platform::ui::ViewController *p) {
         return regionTimeOutPage<QVEdcConsultDetailView>(p)->finishedLoads();
     },
     +[](platform::ui::ViewController *p) {
         auto *detail = regionTimeOutPage<QVEdcConsultDetailView>(p);
         return detail->questionTitleLabel()->text() + " " +
                regionTimeOutSizes(detail->answerList().size(),
                                   detail->myTableView()->numberOfRowsInSection(0));
     },
     kRegionTimeOutNotice, nullptr},
    {"askForm", "POST", kQuestionsPath, 0, 0,
     +[]() -> platform::ui::ViewController * { return new QVAddEdcQuestionView(); }, 0, false,
     +[](platform::ui::ViewController *p) {
         auto *form = regionTimeOutPage<QVAddEdcQuestionView>(p);
         form->titleTextField()->setText(QStringLiteral("周末开放图书馆吗？"));
         form->contentTextView()->setText(QStringLiteral("想带孩子去看书。"));
         form->postQuestion();
     },
     +[](platform::ui::ViewController *) { return int(platform::ui::AlertView::visibleAlerts().size()); },
     +[](platform::ui::ViewController *p) {
         auto *form = regionTimeOutPage<QVAddEdcQuestionView>(p);
         return form->titleTextField()->text() + " " + form->contentTextView()->text();
     },
     "", "发布失败，请检查网络连接！"},
    {"serviceOffices", "GET", kPhonePath, 0, 0,
     +[]() -> platform::ui::ViewController * { return new QVServiceIntroViewController(); }, 1, true,
     +[](platform::ui::ViewController *p) {
         regionTimeOutPage<QVServiceIntroViewController>(p)->requestRegionPhoneInfo();
     },
     +[](platform::ui::ViewController *p) {
         return regionTimeOutPage<QVServiceIntroViewController>(p)->finishedLoads();
     },
     +[](platform::ui::ViewController *p) {
         auto *page = regionTimeOutPage<QVServiceIntroViewController>(p);
         return regionTimeOutSizes(page->phoneData().size(),
                                   page->phoneTableView()->numberOfRowsInSection(0));
     },
     kRegionTimeOutNotice, nullptr},
    {"serviceQuestions", "GET", kFaqPath, 0, 0,
     +[]() -> platform::ui::ViewController * { return new QVServiceIntroViewController(); }, 1, true,
     +[](platform::ui::ViewController *p) {
         auto *page = regionTimeOutPage<QVServiceIntroViewController>(p);
         page->segmentedControl()->setSelectedSegmentIndex(0);
         page->segmentedButtonPressed(page->segmentedControl());
     },
     +[](platform::ui::ViewController *p) {
         return regionTimeOutPage<QVServiceIntroViewController>(p)->finishedLoads();
     },
     +[](platform::ui::ViewController *p) {
         auto *page = regionTimeOutPage<QVServiceIntroViewController>(p);
         return regionTimeOutSizes(page->faqData().size(),
                                   page->questionTableView()->numberOfRowsInSection(0));
     },
     kRegionTimeOutNotice, nullptr},
    {"regionPage", "GET", kRegionRootPath + "rest/region", 1194, 320100,
     +[]() -> platform::ui::ViewController * { return new QVEducationIntroViewController(); }, 1, true,
     +[](platform::ui::ViewController *p) {
         regionTimeOutPage<QVEducationIntroViewController>(p)->requestRegionData();
     },
     +[](platform::ui::ViewController *p) {
         return regionTimeOutPage<QVEducationIntroViewController>(p)->finishedLoads();
     },
     +[](platform::ui::ViewController *p) {
         auto *page = regionTimeOutPage<QVEducationIntroViewController>(p);
         return regionTimeOutSizes(page->dataArr().size(), int(page->regionButtons().size()));
     },
     "", nullptr},
    {"schoolPage", "GET", kSchoolPath, 1194, 320100,
     +[]() -> platform::ui::ViewController * {
         auto *page = new QVIntroCommonViewController();
         page->setAType(2);
         page->setRegionCode(320104);
         page->setSchoolType(6);
         return page;
     },
     1, true,
     +[](platform::ui::ViewController *p) {
         regionTimeOutPage<QVIntroCommonViewController>(p)->requestSchoolDataWithType();
     },
     +[](platform::ui::ViewController *p) {
         return regionTimeOutPage<QVIntroCommonViewController>(p)->finishedLoads();
     },
     +[](platform::ui::ViewController *p) {
         auto *page = regionTimeOutPage<QVIntroCommonViewController>(p);
         return regionTimeOutSizes(page->dataArr().size(), page->myTableView()->numberOfRowsInSection(0));
     },
     "", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Pages, RegionTimeOutTest, ::testing::ValuesIn(kRegionTimeOutCases),
                         [](const auto &info) { return std::string(info.param.scenario); });

struct RegionRouteCase
{
    const char *scenario;
    QVariantMap item;
    const char *opened; // none: nothing opens
};

void PrintTo(const RegionRouteCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionModuleRoutingTest : public RegionServicePagesTest,
                                public ::testing::WithParamInterface<RegionRouteCase>
{
};

// A tap on a module of the strip logs "edc_<tag>" and opens its page; a module of a kind without a
// page opens nothing but says it is not open yet, where a silent tap left the user waiting. A module
// with sub-items opens the container whatever its tag.
TEST_P(RegionModuleRoutingTest, TapOpensThePage)
{
    // The portal opens in a web page: on a closed loopback port, not the bureau's public site.
    QVConfigrationTool::setValue(QVConfigrationTool::kRegionPortalAddress,
                                 QStringLiteral("http://127.0.0.1:9/"));
    auto *home = new QVRegionEducationViewController();
    push(home);
    home->enterMenuViewWithData(GetParam().item);
    support::pumpEvents();
    EXPECT_EQ(services.analytics().eventNames().last(),
              QStringLiteral("edc_%1").arg(GetParam().item.value("tag").toString()));
    if (!GetParam().opened) {
        EXPECT_EQ(topScreen(), home);
        EXPECT_EQ(tip(), QStringLiteral("暂未开放，尽请期待！"));
        return;
    }
    EXPECT_EQ(tip(), QString());
    ASSERT_NE(topScreen(), home);
    EXPECT_STREQ(topScreen()->metaObject()->className(), GetParam().opened);
    EXPECT_EQ(topScreen()->title(), QStringLiteral("模块"));
}

QVariantMap routedItem(int tag, bool hasViriv = false)
{
    return {{"tag", tag}, {"subType", 1}, {"title", "模块"}, {"hasViriv", hasViriv}, {"id", 770316}};
}

INSTANTIATE_TEST_SUITE_P(
    Tags, RegionModuleRoutingTest,
    ::testing::Values(RegionRouteCase{"news", routedItem(-1), "QVEdcNewsViewController"},
                      RegionRouteCase{"notices", routedItem(0), "QVEdcNoticeListViewController"},
                      RegionRouteCase{"regionOfACity", routedItem(1), "QVEducationIntroViewController"},
                      RegionRouteCase{"consulting", routedItem(4), "QVEdcConsultViewController"},
                      RegionRouteCase{"portal", routedItem(7), "QVLinkWebViewController"},
                      RegionRouteCase{"service", routedItem(9), "QVServiceIntroViewController"},
                      RegionRouteCase{"nothing", routedItem(11), nullptr},
                      RegionRouteCase{"beyond", routedItem(20), nullptr},
                      RegionRouteCase{"container", routedItem(4, true), "QVHomePublicViewController"}));

// The container of a module with sub-items: its pills, the first sub-item embedded at once under them
// with the container's navigation, every tap (the selected pill too) building the page anew, and the
// placeholder for a kind without a page.
TEST_F(RegionServicePagesTest, ContainerEmbedsAndRebuilds)
{
    chooseBureau(1194, 320000);
    auto *container = new QVHomePublicViewController();
    container->setTitle(QStringLiteral("信息公开"));
    container->setDic(QVariantMap{{"id", 770317}, {"tag", 3}, {"hasViriv", true}});
    push(container);
    QINDRA_PUMP_UNTIL(container->menuAnswers() == 1);
    ASSERT_NE(container->topMenu(), nullptr);
    ASSERT_EQ(container->topMenu()->buttons().size(), 5);
    EXPECT_EQ(container->topMenu()->buttons().at(0)->backgroundColor(), QColor(32, 194, 219));
    // The bar keeps its hairline over the pills, as every screen's bar has it.
    EXPECT_FALSE(container->naviBar()->lineView()->isHidden());
    auto *news = qobject_cast<QVEdcNewsViewController *>(container->currentView());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->pViewController(), container);
    const QString newsPath = kRegionRootPath + "rest/news/v2";
    QINDRA_PUMP_UNTIL(requestCount("GET", newsPath) == 1);

    container->topMenu()->menuButtonPressed(container->topMenu()->buttons().at(0));
    QINDRA_PUMP_UNTIL(requestCount("GET", newsPath) == 2);
    EXPECT_NE(container->currentView(), news);

    container->topMenu()->menuButtonPressed(container->topMenu()->buttons().at(1));
    support::pumpEvents();
    auto *holder = qobject_cast<QVSexondDefaultViewController *>(container->currentView());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(tipOn(holder->view()), QStringLiteral("暂未开放，尽请期待！"));

    container->topMenu()->menuButtonPressed(container->topMenu()->buttons().at(2));
    support::pumpEvents();
    auto *enrolment = qobject_cast<QVEdcNewsViewController *>(container->currentView());
    ASSERT_NE(enrolment, nullptr);
    EXPECT_EQ(enrolment->newsType(), 53);
    EXPECT_EQ(container->contentView()
                  ->findChildren<platform::ui::View *>(QString(), Qt::FindDirectChildrenOnly)
                  .size(),
              1);
}

} // namespace
