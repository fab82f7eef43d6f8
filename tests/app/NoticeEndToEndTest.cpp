// A school notice and the favourites, the whole app in a window against the simulated server.
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVFavoritesViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioContent.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "school/QVSchoolNoticeDetailViewController.h"
#include "support/Pump.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRActionSheet.h"

namespace {

using platform::media::AudioPlayer;
using platform::media::RecordingAudioOutput;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::ViewController;

const QString kDetailPath = QStringLiteral("brell_spring/rest/notice2/900");
const QString kSignPath = QStringLiteral("brell_spring/rest/noticeSign");
const QString kVoicePath = QStringLiteral("brell_spring/file/101/notice/900/voice.amr");

class NoticeEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        AudioPlayer::setOutputFactory([this] {
            auto output = std::make_unique<RecordingAudioOutput>();
            m_output = output.get();
            return output;
        });
    }
    void TearDown() override
    {
        AppDelegateFixture::TearDown();
        AudioPlayer::setOutputFactory({});
    }

    // Signs in silently at launch as `account` in the identity (user type, school 101).
    void launchAs(const QString &account, int userType, const QString &signInPath)
    {
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, 101));
        launch();
        QINDRA_PUMP_UNTIL(requestCount("POST", signInPath) == 1);
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    template <typename Screen> Screen *push(const QString &className, const QVariantMap &properties = {})
    {
        auto *screen = qobject_cast<Screen *>(QVScreenRegistry::createByClassName(className, properties));
        EXPECT_NE(screen, nullptr);
        rootNavigation()->pushViewController(screen, false);
        support::pumpEvents();
        return screen;
    }
    QVSchoolNoticeDetailViewController *openNotice()
    {
        auto *detail =
            push<QVSchoolNoticeDetailViewController>("QVSchoolNoticeDetailViewController", {{"dataId", 900}});
        EXPECT_TRUE(support::pumpUntil([&] { return !detail->noticeContentInfo().isEmpty(); }));
        return detail;
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        for (ZRActionSheet *sheet : sheets)
            if (!sheet->isClosing())
                return sheet;
        return nullptr;
    }
    static QStringList titlesOf(const ZRActionSheet *sheet)
    {
        QStringList titles;
        for (Button *row : sheet->rowButtons())
            titles << row->currentTitle();
        return titles;
    }
    // Opens "更多" and answers with the row titled `title`.
    void chooseMore(QVSchoolNoticeDetailViewController *detail, const QString &title)
    {
        ASSERT_EQ(detail->naviBar()->rightBtn()->currentTitle(), QStringLiteral("更多"));
        detail->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
        QINDRA_PUMP_UNTIL(sheet() != nullptr);
        ZRActionSheet *shown = sheet();
        const QStringList titles = titlesOf(shown);
        ASSERT_TRUE(titles.contains(title)) << titles.join(' ').toStdString();
        shown->buttonPressed(shown->rowButtons().at(titles.indexOf(title)));
        support::pumpEvents();
    }
    static void pressAlert(const QString &message, int index)
    {
        ASSERT_TRUE(support::pumpUntil([&] {
            for (AlertView *alert : AlertView::visibleAlerts())
                if (alert->message() == message)
                    return true;
            return false;
        })) << message.toStdString();
        for (AlertView *alert : AlertView::visibleAlerts())
            if (alert->message() == message) {
                alert->clickButtonAtIndex(index);
                break;
            }
        support::pumpEvents();
    }

    RecordingAudioOutput *m_output = nullptr; // owned by the player that made it
};

// The parent reads the notice with pictures and a clip: the text, the pictures (a tap opens the
// browser at it), the clip the composer uploaded as AAC under "voice.amr" plays on the recording
// sink and a second press stops it; reaching the end signs once; "更多" then says "已签收" and offers
// "收藏", which keeps the notice; the favourites open it and a swipe removes it. A forged delete is
// refused and shown; a clip the server holds leaves the screen working, and leaving stops it.
TEST_F(NoticeEndToEndTest, ParentReadsSignsKeepsAndRemovesTheNotice)
{
    launchAs("13800000002", QVUserTool::kUserTypeParent, "brell_spring/rest/auth/parents");
    QVSchoolNoticeDetailViewController *detail = openNotice();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("关于开展春季运动会的通知"));
    EXPECT_TRUE(detail->contentLabel()->text().startsWith(QStringLiteral("各位家长、老师")));
    EXPECT_TRUE(detail->timeLabel()->text().startsWith(QStringLiteral("王丽 2025-03-31")));
    // The text's measured height is the height the label takes for it.
    platform::ui::Label *text = detail->contentLabel();
    EXPECT_EQ(text->frame().height(), text->sizeThatFits(QSizeF(text->frame().width(), 0)).height());
    ASSERT_EQ(detail->pictureViews().size(), 3);
    EXPECT_FALSE(detail->speakerButton()->isHidden());
    EXPECT_EQ(requestCount("POST", kSignPath), 0) << "signed before the end was reached";

    // The second picture opens the browser at it.
    auto *tap = detail->pictureViews().at(1)->findChild<platform::ui::TapGestureRecognizer *>();
    if (tap)
        tap->sendTap(QPointF(100, 100));
    else
        detail->imageButtonPressed(1);
    QINDRA_PUMP_UNTIL(detail->photoBrowserScreen() && detail->photoBrowserScreen()->photoBrowser());
    platform::ui::PhotoBrowser *browser = detail->photoBrowserScreen()->photoBrowser();
    EXPECT_EQ(browser->count(), 3);
    EXPECT_EQ(browser->currentIndex(), 1);
    QINDRA_PUMP_UNTIL(browser->photoState(1) == platform::ui::PhotoBrowser::PhotoState::Loaded);
    detail->photoBrowserScreen()->dismissViewControllerAnimated(false);
    QINDRA_PUMP_UNTIL(pushedTop() == detail && !rootNavigation()->presentedViewController());

    // The clip plays as served and a second press stops it.
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(detail->player() && detail->player()->isPlaying());
    EXPECT_EQ(detail->player()->kind(), platform::media::AudioContent::Kind::Aac);
    ASSERT_NE(m_output, nullptr);
    advance(200);
    EXPECT_GT(m_output->playedFrames(), 0);
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(detail->player(), nullptr);
    EXPECT_EQ(requestCount("GET", kVoicePath), 1);

    // The end of the content signs once.
    platform::ui::ScrollView *area = detail->contentScrollView();
    area->setContentOffset(QPointF(0, area->contentSize().height() - area->bounds().height()));
    QINDRA_PUMP_UNTIL(detail->noticeContentInfo().value("signed").toBool());
    EXPECT_EQ(requestCount("POST", kSignPath), 1);

    // "更多": signed, and keeps the notice.
    detail->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(sheet() != nullptr);
    EXPECT_EQ(titlesOf(sheet()), (QStringList{"收藏", "取消"}));
    sheet()->dimiss();
    chooseMore(detail, QStringLiteral("收藏"));
    pressAlert(QStringLiteral("收藏成功"), 0);
    QINDRA_PUMP_UNTIL(detail->didStore());

    // A delete the screen does not offer, forged: refused, shown, the notice stays.
    detail->sureDelete();
    QINDRA_PUMP_UNTIL(requestCount("DELETE", kDetailPath) == 1);
    pressAlert(QStringLiteral("只有发布者或学校管理员可以删除"), 0);
    EXPECT_EQ(pushedTop(), detail);
    EXPECT_TRUE(simServer().data().record("notices", 900).has_value());

    // A clip the server holds: the screen still answers, and leaving drops the fetch.
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kVoicePath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(requestCount("GET", kVoicePath) == 2);
    EXPECT_TRUE(detail->isFetchingVoice());
    chooseMore(detail, QStringLiteral("取消收藏"));
    pressAlert(QStringLiteral("确定从收藏中删除吗？"), 1);
    QPointer<QVSchoolNoticeDetailViewController> gone(detail);
    rootNavigation()->popViewControllerAnimated(false);
    support::pumpEvents();
    EXPECT_TRUE(!gone || !gone->isFetchingVoice());
    simServer().removeFault(held);
    sim().releaseHeld();

    // The favourites list opens the notice and removes it after the confirmation.
    auto *favorites = push<QVFavoritesViewController>("QVFavoritesViewController");
    QINDRA_PUMP_UNTIL(favorites->favorites().size() == 7);
    int row = -1;
    for (int i = 0; i < favorites->favorites().size(); ++i) {
        const QVariantMap favorite = favorites->favorites().at(i).toMap();
        if (favorite.value("moduleName") == "notice_brell" && favorite.value("moduleId").toInt() == 900)
            row = i;
    }
    ASSERT_GE(row, 0);
    platform::ui::TableView *table = favorites->myTableView();
    favorites->tableViewDidSelectRowAtIndexPath(table, platform::ui::IndexPath(0, row));
    support::pumpEvents();
    auto *again = qobject_cast<QVSchoolNoticeDetailViewController *>(pushedTop());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dataId(), 900);
    rootNavigation()->popViewControllerAnimated(false);
    support::pumpEvents();

    testing_ui::Finger finger(m_delegate->window());
    platform::ui::TableViewCell *cell = table->cellForRowAtIndexPath(platform::ui::IndexPath(0, row));
    ASSERT_NE(cell, nullptr);
    const QPointF middle = cell->mapTo(m_delegate->window(), QPointF(cell->rect().center()));
    finger.drag(QPointF(300, middle.y()), QPointF(150, middle.y()));
    auto *button = cell->findChild<QWidget *>(QStringLiteral("deleteConfirmationButton"));
    ASSERT_NE(button, nullptr);
    finger.tap(button->mapTo(m_delegate->window(), QPointF(button->rect().center())));
    pressAlert(QStringLiteral("确定从收藏中删除吗？"), 0);
    QINDRA_PUMP_UNTIL(favorites->favorites().size() == 6);
    EXPECT_EQ(requestCount("DELETE", "brell_spring/rest/favorite/notice_brell/900"), 1);
}

// The author (the school's administrator) reads the receipt counts and deletes the notice; the
// opener hears of it and the screen leaves. Would catch the counts of another reader or a delete
// that leaves the notice on the server.
TEST_F(NoticeEndToEndTest, AuthorReadsReceiptsAndDeletes)
{
    simServer().data().insert(
        "noticeSigns",
        QJsonObject{{"noticeId", 900}, {"studentId", 4001}, {"parentsId", 3001}, {"userName", "张伟"}});
    launchAs("13800000001", QVUserTool::kUserTypeTeacher, "brell_spring/rest/auth/teacher");
    QVSchoolNoticeDetailViewController *detail = openNotice();
    ASSERT_NE(detail, nullptr);
    int refreshed = 0;
    detail->setNeedRefresh([&] { ++refreshed; });
    QINDRA_PUMP_UNTIL(detail->naviBar()->rightBtn() &&
                      detail->naviBar()->rightBtn()->currentTitle() == QStringLiteral("更多"));

    chooseMore(detail, QStringLiteral("签收情况"));
    QVFinishedStudentsView *card = detail->signedParentsNameView();
    ASSERT_NE(card, nullptr);
    const QString parents = QStringLiteral("家长已签收1人（1/%1）")
                                .arg(detail->noticeContentInfo().value("pushParentsCount").toInt());
    EXPECT_TRUE(card->signText()->text().contains(parents)) << card->signText()->text().toStdString();
    EXPECT_TRUE(card->signText()->text().startsWith(QStringLiteral("教师已签收0人")));
    card->disMiss();
    support::pumpEvents();

    chooseMore(detail, QStringLiteral("删除"));
    pressAlert(QStringLiteral("确定删除吗？"), 0);
    QINDRA_PUMP_UNTIL(pushedTop() != detail);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(simServer().data().record("notices", 900).has_value());
}

} // namespace
