// The notice detail against the simulated server, in a window: layout, the automatic receipt, an
// answer of the wrong kind and the server's refusals.
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QJsonObject>

#include "SchoolScreenFixture.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/school/QVNoticeDetailTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBarNotice.h"
#include "school/QVSchoolNoticeDetailViewController.h"
#include "widgets/ZRActionSheet.h"

namespace {

using namespace school_test;
using platform::ui::AlertView;
using scenario_cases::PrintTo;

const QString kDetailPath = QStringLiteral("brell_spring/rest/notice2/900");
const QString kSignPath = QStringLiteral("brell_spring/rest/noticeSign");

class NoticeDetailFixture : public SchoolScreenFixture
{
protected:
    void TearDown() override
    {
        QVTextMeasurer::resetCurrent();
        SchoolScreenFixture::TearDown();
    }
    // The parent of the seed, reading for the first child (class 1011 at school 101).
    void signInParent()
    {
        ASSERT_NO_FATAL_FAILURE(actAs(sim::demo::kParentAccount, 1, sim::demo::kSchoolA));
        ASSERT_EQ(QVUserTool::currentStudentId(), sim::demo::kStudentA1);
    }
    // The detail pushed over a root screen, so that leaving it has somewhere to go.
    QVSchoolNoticeDetailViewController *open(qint64 id)
    {
        if (!window)
            show(new ZRMyViewController());
        auto *detail = new QVSchoolNoticeDetailViewController();
        detail->setDataId(id);
        detail->setNeedRefresh([this] { ++refreshes; });
        navigation->pushViewController(detail, false);
        support::pumpEvents();
        return detail;
    }
    static QStringList shownTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->title() + "|" + alert->message();
        if (platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current())
            texts << notice->text();
        return texts;
    }
    int signRequests() { return requestCount("POST", kSignPath); }

    int refreshes = 0;
};

struct LayoutCase
{
    const char *scenario;
    qint64 id;
    int pictures;
    bool speaker;
};

class NoticeLayoutTest : public NoticeDetailFixture, public ::testing::WithParamInterface<LayoutCase>
{
};

// With the fixed measurer the text takes its measured height at y 81, each picture sits 330 below
// the one before from 10 under the text, loads its large variant, and the content ends 20 below.
// The speaker shows only for a notice with a clip. Would catch the text measured at the wrong
// width, pictures from an earlier showing kept, or the small picture asked for.
TEST_P(NoticeLayoutTest, TextPicturesAndContentSize)
{
    const LayoutCase &c = GetParam();
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(15, 21));
    signInParent();
    QVSchoolNoticeDetailViewController *detail = open(c.id);
    QINDRA_PUMP_UNTIL(!detail->noticeContentInfo().isEmpty());
    detail->dealViewWithData(detail->noticeContentInfo()); // a second showing replaces the pictures

    const QString description = detail->noticeContentInfo().value("description").toString();
    const qreal lines = std::ceil(description.size() / 23.0) + description.count('\n'); // 355 points
    const qreal textHeight = detail->contentLabel()->frame().height();
    EXPECT_GE(textHeight, lines * 21 - 21 * description.count('\n'));
    EXPECT_EQ(textHeight, QVTextMeasurer::current().heightOfText(description, detail->contentLabel()->font(),
                                                                 355, QVTextMeasurer::Wrap::Characters));
    EXPECT_EQ(detail->contentLabel()->frame().top(), 81);
    const QList<platform::ui::ImageView *> views = detail->pictureViews();
    ASSERT_EQ(views.size(), c.pictures);
    for (int n = 0; n < c.pictures; ++n) {
        EXPECT_EQ(views.at(n)->frame(), QRectF(10, 81 + textHeight + 10 + n * 330, 355, 320));
        EXPECT_EQ(views.at(n)->tag(), 1000 + n);
    }
    EXPECT_EQ(detail->contentScrollView()->contentSize().height(),
              QVNoticeDetailTool::contentHeight(textHeight, c.pictures));
    EXPECT_EQ(detail->speakerButton()->isHidden(), !c.speaker);
    if (c.pictures > 0) {
        EXPECT_TRUE(pictures.paths().contains("/brell_spring/file/101/notice/900/2@l.jpg"))
            << pictures.paths().join(' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Notices, NoticeLayoutTest,
                         ::testing::Values(LayoutCase{"pictures and voice", 900, 3, true},
                                           LayoutCase{"text only", 901, 0, false}));

class NoticeDetailTest : public NoticeDetailFixture
{
};

// A title or an author's name with a right-to-left override read otherwise than it is
// ("cd\u202Efdp.exe" as "cdexe.pdf", pulling the time beside the name into its order): the detail
// shows both without their direction controls.
TEST_F(NoticeDetailTest, TitleAndAuthorReadAsTheyAre)
{
    signInParent();
    QVSchoolNoticeDetailViewController *detail = open(901);
    QINDRA_PUMP_UNTIL(!detail->noticeContentInfo().isEmpty());
    QVariantMap notice = detail->noticeContentInfo();
    notice.insert("title", QStringLiteral(u"cd\u202Efdp.exe"));
    notice.insert("createUserName", QStringLiteral(u"\u202E师老王"));
    detail->dealViewWithData(notice);
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("cdfdp.exe"));
    EXPECT_TRUE(detail->timeLabel()->text().startsWith(QStringLiteral("师老王 ")))
        << detail->timeLabel()->text().toStdString();
}

// The notice's type tag sits on the time's line with room over and under its text: a tag as tight as
// its text showed the ink on its edges.
TEST_F(NoticeDetailTest, TypeTagSitsOnTheTimesLineWithRoom)
{
    signInParent();
    QVSchoolNoticeDetailViewController *detail = open(901);
    QINDRA_PUMP_UNTIL(!detail->noticeContentInfo().isEmpty());
    const platform::ui::Label *tag = detail->broadcastTypeLabel();
    const QRectF ink = QFontMetricsF(tag->font()).tightBoundingRect(tag->text());
    EXPECT_DOUBLE_EQ(tag->frame().center().y(), detail->timeLabel()->frame().center().y());
    EXPECT_GE(tag->height() - ink.height(), 3) << tag->height() << " for ink " << ink.height();
}

// Each picture view is as high as its picture shown across the view's 355 points, the views 10 apart
// and the content ending 20 below the last gap: a wide picture makes a low view, a tall one a high
// view, and one that failed keeps the 320 points of its placeholder. Views of a fixed 320 left white
// bands above and below every wide picture.
TEST_F(NoticeDetailTest, PictureViewsTakeTheirPicturesHeight)
{
    signInParent();
    QVSchoolNoticeDetailViewController *detail = open(900);
    QINDRA_PUMP_UNTIL(detail->pictureViews().size() == 3);
    const QList<platform::ui::ImageView *> views = detail->pictureViews();
    const qreal top = views.at(0)->frame().top();
    const QList<QSize> sizes{QSize(710, 355), QSize(200, 400), QSize()};
    for (int n = 0; n < 3; ++n) {
        const QString path = QStringLiteral("/brell_spring/file/101/notice/900/%1@l.jpg").arg(n);
        ASSERT_TRUE(pictures.paths().contains(path)) << pictures.paths().join(' ').toStdString();
        QImage image;
        if (sizes.at(n).isValid()) {
            image = QImage(sizes.at(n), QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
        }
        pictures.requests.at(pictures.paths().indexOf(path))->done(image);
    }
    support::pumpEvents();

    const QList<qreal> heights{177.5, 710, 320};
    qreal y = top;
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(views.at(n)->frame(), QRectF(10, y, 355, heights.at(n))) << n;
        y += heights.at(n) + 10;
    }
    EXPECT_EQ(detail->contentScrollView()->contentSize().height(), y + 20);
}

// A receipt notice shown from the cache while the server holds its answer, its end in view: no
// receipt goes out on the cached copy alone. The server's record then signs once; reaching the end
// again signs no more. Would catch the receipt sent from the cache, or sent on every arrival at the end.
TEST_F(NoticeDetailTest, ReachingTheEndSignsOnceAndNeverFromTheCache)
{
    signInParent();
    {
        // A cached copy whose content fits the screen, as an earlier visit would have kept it.
        CustomViewController writer;
        writer.creatCache(QVariantMap{{"id", 900},
                                      {"title", "旧的通知"},
                                      {"description", "短"},
                                      {"pic", 0},
                                      {"voiceLength", 0},
                                      {"sign", true},
                                      {"signed", false},
                                      {"createUserId", 2001}},
                          QVNoticeDetailTool::cacheName(900));
    }
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kDetailPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVSchoolNoticeDetailViewController *detail = open(900);
    QINDRA_PUMP_UNTIL(requestCount("GET", kDetailPath) == 1);
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("旧的通知"));
    EXPECT_TRUE(detail->didScrollToBottom());
    support::pumpEvents();
    EXPECT_EQ(signRequests(), 0) << "a receipt went out for the cached copy";

    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(signRequests() == 1);
    QINDRA_PUMP_UNTIL(detail->noticeContentInfo().value("signed").toBool());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(sim().requests("POST", kSignPath).first().value("studentId"), QStringLiteral("4001"));

    platform::ui::ScrollView *area = detail->contentScrollView();
    area->setContentOffset(QPointF(0, 0));
    area->setContentOffset(QPointF(0, area->contentSize().height() - area->bounds().height()));
    support::pumpEvents();
    EXPECT_EQ(signRequests(), 1);
}

// An answer that is no record says "数据不存在或已被删除"; "确定" leaves the screen and nothing is
// deleted. Would catch a delete sent on a wrong-kind answer, or the screen left standing.
TEST_F(NoticeDetailTest, AnswerOfTheWrongKindLeaves)
{
    signInParent();
    sim().addFault(support::answerWith("GET", kDetailPath, 200, "[1, 2]"));
    QVSchoolNoticeDetailViewController *detail = open(900);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(AlertView::visibleAlerts().first()->message(), QStringLiteral("数据不存在或已被删除"));
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(topScreen() != detail);
    EXPECT_EQ(requestCount("DELETE", kDetailPath), 0);
}

struct RefusalCase
{
    const char *scenario;
    QString method;
    QString path;
    int status; // the server refuses with a success status or with 403
    std::function<void(QVSchoolNoticeDetailViewController *)> act;
};

class NoticeRefusalTest : public NoticeDetailFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

// A refused change shows the server's "message" and is not reported done: no refresh of the
// opener, the screen stays. Would catch a refusal taken for success because it came as an answer.
TEST_P(NoticeRefusalTest, ShowsTheMessageAndReportsNothing)
{
    const RefusalCase &c = GetParam();
    signInParent();
    QVSchoolNoticeDetailViewController *detail = open(900);
    QINDRA_PUMP_UNTIL(!detail->noticeContentInfo().isEmpty() &&
                      requestCount("GET", "brell_spring/rest/favorite/:name/:id") == 1);
    const int refreshesBefore = refreshes;
    const int before = requestCount(c.method, c.path);
    sim().addFault(support::answerWith(
        c.method, c.path, c.status,
        QJsonDocument(QJsonObject{{"success", false}, {"message", "服务器拒绝了这次操作"}}).toJson()));
    c.act(detail);
    QINDRA_PUMP_UNTIL(requestCount(c.method, c.path) == before + 1);
    QINDRA_PUMP_UNTIL(shownTexts().join(' ').contains(QStringLiteral("服务器拒绝了这次操作")));
    EXPECT_EQ(refreshes, refreshesBefore);
    EXPECT_EQ(topScreen(), detail);
}

void pressAlertButton(int index)
{
    ASSERT_TRUE(support::pumpUntil([] { return !AlertView::visibleAlerts().isEmpty(); }));
    AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
    support::pumpEvents();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, NoticeRefusalTest,
    ::testing::Values(RefusalCase{"delete, 403", "DELETE", kDetailPath, 403,
                                  [](QVSchoolNoticeDetailViewController *d) {
                                      d->deleteButtonPressed();
                                      pressAlertButton(0);
                                  }},
                      RefusalCase{"delete, 200", "DELETE", kDetailPath, 200,
                                  [](QVSchoolNoticeDetailViewController *d) {
                                      d->deleteButtonPressed();
                                      pressAlertButton(0);
                                  }},
                      RefusalCase{"sign, 200", "POST", kSignPath, 200,
                                  [](QVSchoolNoticeDetailViewController *d) { d->signButtonPressed(); }},
                      RefusalCase{"sign, 403", "POST", kSignPath, 403,
                                  [](QVSchoolNoticeDetailViewController *d) { d->signButtonPressed(); }},
                      RefusalCase{"add favourite, 403", "POST", "brell_spring/rest/favorite", 403,
                                  [](QVSchoolNoticeDetailViewController *d) { d->storeButtonPressed(); }},
                      RefusalCase{"remove favourite, 200", "DELETE",
                                  "brell_spring/rest/favorite/notice_brell/900", 200,
                                  [](QVSchoolNoticeDetailViewController *d) {
                                      d->deleteFavotiteButtonPressed();
                                      pressAlertButton(0);
                                  }}));

} // namespace
