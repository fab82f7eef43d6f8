#include <algorithm>
#include <optional>

#include <QJsonObject>
#include <QPointer>

#include <gtest/gtest.h>

#include "account/QVPlaceholderViewController.h"
#include "class/ClassScreenFixture.h"
#include "core/QVNotificationNames.h"
#include "core/QVTextMeasurer.h"
#include "core/messages/QVChatUserManager.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/QVUserWeiboViewController.h"
#include "feed/QVWeiboDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "support/ComposerDoubles.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using scenario_cases::PrintTo;

const QString kPostDetailFavoritePath = QStringLiteral("brell_spring/rest/favorite");
const QString kPostDetailStatePattern = QStringLiteral("brell_spring/rest/favorite/:name/:id");
const QString kPostDetailPostPattern = QStringLiteral("brell_spring/rest/weibo/:id");

// Screens of the post detail and the person page pushed over a plain root screen, so that a page that
// closes itself leaves the root on top.
class PostDetailScreensTest : public class_test::ClassScreenFixture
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
    template <typename Screen> Screen *pushPage(Screen *page, const QSizeF &size = QSizeF(375, 667))
    {
        m_root = new ZRMyViewController();
        show(m_root, size);
        navigation->pushViewController(page, false);
        support::pumpEvents();
        return page;
    }
    QVWeiboDetailViewController *openDetail(const QVariantMap &properties)
    {
        auto *detail = new QVWeiboDetailViewController();
        for (auto it = properties.begin(); it != properties.end(); ++it)
            detail->setProperty(it.key().toUtf8().constData(), it.value());
        detail->setNeedRefresh([this] { ++m_refreshes; });
        return pushPage(detail);
    }
    QVariantMap simPost(qint64 id)
    {
        const auto post = simServer().data().record(QStringLiteral("weibo"), id);
        return post ? post->toVariantMap() : QVariantMap();
    }
    void keepFavorite(qint64 postId)
    {
        simServer().data().insert(QStringLiteral("favorites"), QJsonObject{{"userId", 3001},
                                                                           {"userType", 1},
                                                                           {"schoolId", 101},
                                                                           {"moduleName", "weibo"},
                                                                           {"moduleId", double(postId)},
                                                                           {"moduleTitle", "标题"},
                                                                           {"moduleTime", 1773270000000.0},
                                                                           {"time", 1773300000000.0}});
    }
    bool keptAsFavorite(qint64 postId)
    {
        for (const QJsonObject &favorite : simServer().data().records(QStringLiteral("favorites")))
            if (favorite.value("userId").toInteger() == 3001 && favorite.value("moduleName") == "weibo" &&
                favorite.value("moduleId").toVariant().toString() == QString::number(postId))
                return true;
        return false;
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->title() + QLatin1Char('|') + alert->message();
        return texts;
    }
    static void pressAlert(int index)
    {
        ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
        AlertView::visibleAlerts().first()->clickButtonAtIndex(index);
        support::pumpEvents();
    }
    static void dismissAlerts()
    {
        while (!AlertView::visibleAlerts().isEmpty()) {
            AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
            support::pumpEvents();
        }
    }
    int stateRequests() { return requestCount("GET", kPostDetailStatePattern); }

    ZRMyViewController *m_root = nullptr; // owned by the navigation
    int m_refreshes = 0;
};

// ----- The refresh callback

enum class PostDetailLeave { Back, DeletePost, RemoveFavorite };

struct PostDetailRefreshCase
{
    const char *scenario;
    bool fromFavorites;
    PostDetailLeave leave;
    int refreshes;
    bool closes;
};

class PostDetailRefreshTest : public PostDetailScreensTest,
                              public ::testing::WithParamInterface<PostDetailRefreshCase>
{
};

// The opener hears back by its own rule: a feed list reloads whenever the user comes back, the
// favourites list only when a favourite changed; a post deleted on the page closes it and reloads
// either opener; removing the favourite reloads the opener and leaves the page open with an empty star.
TEST_P(PostDetailRefreshTest, ByOpenerAndWayOfLeaving)
{
    const PostDetailRefreshCase &c = GetParam();
    signIn("13800000002", 1);
    QVariantMap properties{{"weiboId", 6001}, {"isFromFavorite", c.fromFavorites}};
    if (!c.fromFavorites)
        properties.insert({{"weiboData", simPost(6001)}, {"detailType", 4}});
    QPointer<QVWeiboDetailViewController> detail = openDetail(properties);
    QINDRA_PUMP_UNTIL(detail->didStore());
    switch (c.leave) {
    case PostDetailLeave::Back:
        detail->naviBar()->backButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        break;
    case PostDetailLeave::DeletePost:
        detail->weiBoViewControllerOperateWithType(detail->weiBoViewController(), 0);
        support::pumpEvents();
        break;
    case PostDetailLeave::RemoveFavorite:
        detail->storeButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        ASSERT_EQ(alertTexts(), QStringList({QStringLiteral("提示|确定从收藏中删除吗？")}));
        pressAlert(0);
        QINDRA_PUMP_UNTIL(!detail->didStore());
        EXPECT_FALSE(keptAsFavorite(6001));
        break;
    }
    EXPECT_EQ(m_refreshes, c.refreshes);
    EXPECT_EQ(topScreen() == m_root, c.closes);
}

INSTANTIATE_TEST_SUITE_P(
    Openers, PostDetailRefreshTest,
    ::testing::Values(
        PostDetailRefreshCase{"feed list, back", false, PostDetailLeave::Back, 1, true},
        PostDetailRefreshCase{"favourites, back", true, PostDetailLeave::Back, 0, true},
        PostDetailRefreshCase{"feed list, post deleted", false, PostDetailLeave::DeletePost, 1, true},
        PostDetailRefreshCase{"favourites, post deleted", true, PostDetailLeave::DeletePost, 1, true},
        PostDetailRefreshCase{"feed list, favourite removed", false, PostDetailLeave::RemoveFavorite, 1,
                              false},
        PostDetailRefreshCase{"favourites, favourite removed", true, PostDetailLeave::RemoveFavorite, 1,
                              false}));

// ----- A post that is gone, and a request that failed

struct PostDetailGoneCase
{
    const char *scenario;
    std::optional<int> status; // a planted answer; none: the server's own for a missing post
    QByteArray body;
    bool dropConnection;
    bool gone;
};

class PostDetailGoneTest : public PostDetailScreensTest,
                           public ::testing::WithParamInterface<PostDetailGoneCase>
{
};

// Only a good answer without a post means the post is gone: the alert, then its favourite removed, the
// page closed and the favourites reloaded. A request that failed says nothing about the post: the page
// stays with a notice and the favourite stays.
TEST_P(PostDetailGoneTest, OnlyAGoodAnswerWithoutAPost)
{
    const PostDetailGoneCase &c = GetParam();
    signIn("13800000002", 1);
    if (c.status || c.dropConnection) {
        sim::SimFault fault;
        fault.method = QStringLiteral("GET");
        fault.path = kPostDetailPostPattern;
        fault.status = c.status;
        fault.contentType = "application/json;charset=UTF-8";
        fault.body = c.body;
        fault.dropConnection = c.dropConnection;
        sim().addFault(fault);
    }
    ASSERT_TRUE(keptAsFavorite(6998));
    QPointer<QVWeiboDetailViewController> detail = openDetail({{"weiboId", 6998}, {"isFromFavorite", true}});
    QINDRA_PUMP_UNTIL(requestCount("GET", kPostDetailPostPattern) >= 1 && stateRequests() == 1);
    support::pumpEvents();
    if (!c.gone) {
        QINDRA_PUMP_UNTIL(!noticeText().isEmpty());
        EXPECT_TRUE(alertTexts().isEmpty());
        EXPECT_EQ(topScreen(), detail.data());
        EXPECT_EQ(requestCount("DELETE", kPostDetailStatePattern), 0);
        EXPECT_TRUE(keptAsFavorite(6998));
        EXPECT_EQ(m_refreshes, 0);
        return;
    }
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("|数据不存在或已被删除")}));
    pressAlert(0);
    EXPECT_EQ(topScreen(), m_root);
    QINDRA_PUMP_UNTIL(m_refreshes == 1);
    EXPECT_EQ(sim().requests("DELETE", kPostDetailStatePattern).value(0).path,
              kPostDetailFavoritePath + "/weibo/6998");
    EXPECT_FALSE(keptAsFavorite(6998));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PostDetailGoneTest,
    ::testing::Values(PostDetailGoneCase{"the server's empty answer", std::nullopt, {}, false, true},
                      PostDetailGoneCase{"an empty map", 200, "{}", false, true},
                      PostDetailGoneCase{"a list", 200, "[]", false, true},
                      PostDetailGoneCase{"a server error", 500, "{}", false, false},
                      PostDetailGoneCase{"no answer", std::nullopt, {}, true, false}));

// ----- The star

// Opened with the id alone (a push, the favourites), the star cannot add before the post has loaded:
// a tap sends nothing. Once it has, the favourite carries the post's text, id and time, the success
// alert shows and the star turns filled from the server's state.
TEST_F(PostDetailScreensTest, StarWaitsForThePost)
{
    signIn("13800000002", 1);
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kPostDetailPostPattern;
    hold.hold = true;
    const int held = sim().addFault(hold);
    QPointer<QVWeiboDetailViewController> detail = openDetail({{"weiboId", QStringLiteral("6002")}});
    QINDRA_PUMP_UNTIL(stateRequests() == 1 && requestCount("GET", kPostDetailPostPattern) == 1);
    support::pumpEvents();
    EXPECT_FALSE(detail->didStore());
    detail->storeButton()->sendActions(Control::TouchUpInside);
    detail->storeButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", kPostDetailFavoritePath), 0);

    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(detail->weiboData().value("id").toInt() == 6002);
    EXPECT_TRUE(detail->storeButton()->isEnabled());
    detail->storeButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(requestCount("POST", kPostDetailFavoritePath) == 1);
    const sim::SimLogEntry sent = sim().requests("POST", kPostDetailFavoritePath).first();
    EXPECT_EQ(sent.value("moduleName"), "weibo");
    EXPECT_EQ(sent.value("moduleId"), "6002");
    EXPECT_EQ(sent.value("moduleTitle"), simPost(6002).value("description").toString());
    EXPECT_EQ(sent.value("moduleTime"), "1773270000000");
    QINDRA_PUMP_UNTIL(detail->didStore());
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("|收藏成功")}));
    EXPECT_TRUE(keptAsFavorite(6002));
}

// The server refuses by the change-answer rule (a refusal status with a message): adding a post it
// already keeps, and removing one it no longer keeps. The user reads the server's reason, not the
// network text; the star follows only the server's state and the opener is not told of any change.
TEST_F(PostDetailScreensTest, RefusalsShowTheServersReason)
{
    signIn("13800000002", 1);
    QPointer<QVWeiboDetailViewController> detail =
        openDetail({{"weiboId", 6002}, {"weiboData", simPost(6002)}, {"detailType", 4}});
    QINDRA_PUMP_UNTIL(stateRequests() == 1);
    support::pumpEvents();
    ASSERT_FALSE(detail->didStore());
    keepFavorite(6002); // kept from another device meanwhile
    detail->storeButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList({QStringLiteral("收藏失败|已经收藏过了")}));
    EXPECT_NE(noticeText(), QStringLiteral("收藏失败，请检查网络连接！"));
    dismissAlerts();
    QINDRA_PUMP_UNTIL(detail->didStore());

    // Removed elsewhere: the removal is refused and nothing else changes.
    for (const QJsonObject &favorite : simServer().data().records(QStringLiteral("favorites")))
        if (favorite.value("moduleId").toInteger() == 6002)
            simServer().data().remove(QStringLiteral("favorites"), favorite.value("id").toInteger());
    const int statesBefore = stateRequests();
    detail->storeButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    pressAlert(0);
    QINDRA_PUMP_UNTIL(requestCount("DELETE", kPostDetailStatePattern) == 1);
    QINDRA_PUMP_UNTIL(noticeText() == QStringLiteral("收藏不存在或已被删除"));
    EXPECT_EQ(m_refreshes, 0);
    EXPECT_EQ(stateRequests(), statesBefore);
    EXPECT_TRUE(detail->didStore());
}

// The remove alert's "取消" leaves the favourite; signed out, no state is asked and the star stays empty.
TEST_F(PostDetailScreensTest, CancelKeepsAndSignedOutAsksNothing)
{
    signIn("13800000002", 1);
    QPointer<QVWeiboDetailViewController> detail = openDetail({{"weiboId", 6001}});
    QINDRA_PUMP_UNTIL(detail->didStore());
    detail->storeButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    pressAlert(1);
    EXPECT_EQ(requestCount("DELETE", kPostDetailStatePattern), 0);
    EXPECT_TRUE(detail->didStore());

    platform::UserDefaults::standardUserDefaults().setInteger(
        -200, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    QPointer<QVWeiboDetailViewController> signedOut = openDetail({{"weiboId", 6001}});
    QINDRA_PUMP_UNTIL(requestCount("GET", kPostDetailPostPattern) == 2);
    support::pumpEvents();
    EXPECT_EQ(stateRequests(), 1);
    EXPECT_FALSE(signedOut->didStore());
}

// ----- The person page

class PersonPageScreensTest : public PostDetailScreensTest
{
protected:
    QVUserWeiboViewController *openPerson(const QVariant &id, const QString &name, int type,
                                          const QSizeF &size = QSizeF(375, 667))
    {
        auto *page = new QVUserWeiboViewController();
        page->setWeiboUserId(id);
        page->setUserNickName(name);
        page->setWeiboType(type);
        return pushPage(page, size);
    }
    // Every picture loads at once as a plain red square; the addresses asked for are kept.
    void recordPictures()
    {
        platform::ui::ImageView::setUrlLoader(
            [this](const QUrl &url, std::function<void(const QImage &)> done) {
                m_pictures << url.toString();
                QMetaObject::invokeMethod(
                    qApp, [done] { done(redSquare()); }, Qt::QueuedConnection);
                return std::function<void()>([] {});
            });
    }
    static QImage redSquare()
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    bool asked(const QString &part) const
    {
        return std::any_of(m_pictures.begin(), m_pictures.end(),
                           [&part](const QString &url) { return url.contains(part); });
    }
    QStringList m_pictures;
};

// The person's posts come from the list in the page's mode, under a head block as high as 16:9 of the
// width; pulling and scrolling move the block and fade the bar: 40 pulled stretches it to the top,
// halfway through the fade the bar is half white with a mid-grey title and the status bar still light,
// far down the bar is white, the hairline shown, the status bar dark and the back arrow the tinted one.
TEST_F(PersonPageScreensTest, HeadBlockAndBarFollowTheList)
{
    signIn("13800000002", 1);
    QVUserWeiboViewController *page = openPerson(2002, QStringLiteral("陈志强"), 3, QSizeF(320, 568));
    QINDRA_PUMP_UNTIL(!page->weiBoViewController()->feed()->posts().isEmpty());
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/weibo").last().value("teacherId"), "2002");
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("陈志强"));
    EXPECT_EQ(page->headView()->frame(), QRectF(0, 0, 320, 180));
    platform::ui::TableView *table = page->weiBoViewController()->contentTableView();
    EXPECT_EQ(table->tableHeaderView()->height(), 180);

    table->setContentOffset(QPointF(0, -40));
    EXPECT_EQ(page->headView()->frame(), QRectF(0, -40, 320, 220));
    EXPECT_EQ(page->naviBar()->backgroundColor().alpha(), 0);
    EXPECT_EQ(page->preferredStatusBarStyle(), platform::ui::ViewController::StatusBarStyle::LightContent);

    table->setContentOffset(QPointF(0, 148));
    EXPECT_EQ(page->headView()->frame(), QRectF(0, 58, 320, 180));
    EXPECT_NEAR(page->naviBar()->backgroundColor().alphaF(), 0.5, 0.01);
    EXPECT_NEAR(page->naviBar()->titleLabel()->textColor().redF(), 0.5, 0.01);
    EXPECT_EQ(page->preferredStatusBarStyle(), platform::ui::ViewController::StatusBarStyle::LightContent);

    table->setContentOffset(QPointF(0, 400));
    EXPECT_EQ(page->headView()->frame(), QRectF(0, 310, 320, 180));
    EXPECT_EQ(page->naviBar()->backgroundColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(page->naviBar()->lineView()->alpha(), 1);
    EXPECT_EQ(page->naviBar()->titleLabel()->textColor(), QColor(Qt::black));
    EXPECT_EQ(page->preferredStatusBarStyle(), platform::ui::ViewController::StatusBarStyle::Default);
}

// A person not yet cached shows the placeholder and is looked up within the session; the answer waits in
// the chat-user cache, so the next visit loads the person's own picture and its large copy.
TEST_F(PersonPageScreensTest, LookupFillsTheCacheForTheNextVisit)
{
    signIn("13800000002", 1);
    recordPictures();
    ASSERT_TRUE(QVChatUserManager::sharedInstance().chatUserWithloginUser("2002").isEmpty());
    QVUserWeiboViewController *page = openPerson(2002, QStringLiteral("陈志强"), 3);
    QINDRA_PUMP_UNTIL(!QVChatUserManager::sharedInstance().chatUserWithloginUser("2002").isEmpty());
    support::pumpEvents();
    EXPECT_FALSE(asked(QStringLiteral("2002@l.jpg")));
    EXPECT_EQ(page->headImageButton()->image(platform::ui::Control::StateNormal),
              platform::ui::Image::named(QStringLiteral("user_default")));
    const QImage blurredDefault = page->topBgImageView()->image();
    EXPECT_FALSE(blurredDefault.isNull());
    const QList<sim::SimLogEntry> lookups = sim().requests("GET", "brell_spring/rest/user/:id");
    ASSERT_EQ(lookups.size(), 1);
    EXPECT_EQ(lookups.first().path, QStringLiteral("brell_spring/rest/user/2002"));
    EXPECT_EQ(lookups.first().status, 200);
    EXPECT_TRUE(lookups.first().cookieNames().contains(QStringLiteral("rsessionid")));

    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    QVUserWeiboViewController *again = openPerson(2002, QStringLiteral("陈志强"), 3);
    support::pumpEvents();
    EXPECT_TRUE(asked(QStringLiteral("file/101/teacher/2002@l.jpg?time=")));
    EXPECT_EQ(again->headImageButton()->image(platform::ui::Control::StateNormal), redSquare());
    EXPECT_NE(again->topBgImageView()->image(), blurredDefault);
}

// The chat button pushes the chat with the person's IM user name, titled with the name; the call button
// asks for the microphone and, allowed, posts the voice call to the person; refused, posts nothing.
TEST_F(PersonPageScreensTest, ChatAndCallButtons)
{
    signIn("13800000002", 1);
    QVariantList calls;
    const int owner = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification),
        [&calls](const platform::Notification &notification) { calls << notification.object; });
    QVUserWeiboViewController *page = openPerson(2002.0, QStringLiteral("陈志强"), 3);

    platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(false));
    page->voiceButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_TRUE(calls.isEmpty());
    dismissAlerts();
    platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
    page->voiceButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(calls, QVariantList({QVariantMap{{"chatter", "2002"}, {"type", 0}}}));

    page->chatButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *chat = qobject_cast<QVPlaceholderViewController *>(topScreen());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->pageClassName(), QStringLiteral("ChatViewController"));
    EXPECT_EQ(chat->property("chatter").toString(), QStringLiteral("2002"));
    EXPECT_EQ(chat->naviBar()->title(), QStringLiteral("陈志强"));
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
    platform::PrivacyAuthorization::setInstance(nullptr);
}

struct PersonOwnListCase
{
    const char *scenario;
    int weiboType;
    bool own;
};

class PersonOwnListTest : public PersonPageScreensTest,
                          public ::testing::WithParamInterface<PersonOwnListCase>
{
};

// On one's own page (same id, same role) the list takes the whole height and the chat and call buttons
// go; a parent whose id a teacher's page carries sees that page with its buttons.
TEST_P(PersonOwnListTest, OwnPageListTakesTheHeight)
{
    const PersonOwnListCase &c = GetParam();
    signIn("13800000002", 1);
    QVUserWeiboViewController *page = openPerson(3001, QStringLiteral("张伟"), c.weiboType);
    EXPECT_EQ(page->contentView()->frame().height(), c.own ? 667 : 667 - 50);
    EXPECT_EQ(page->buttonBar()->isHidden(), c.own);
}

INSTANTIATE_TEST_SUITE_P(Roles, PersonOwnListTest,
                         ::testing::Values(PersonOwnListCase{"own parent page", 2, true},
                                           PersonOwnListCase{"teacher page with the same id", 3, false}));

} // namespace
