// Class broadcasts, the whole app in a window against the simulated server: the class's list, a
// broadcast's detail with its receipt, comments, voice and pictures, and a teacher's signers and delete.
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "feed/QVBroadcastCommentCell.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "feed/QVClassBroadcastViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioContent.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::media::AudioPlayer;
using platform::media::RecordingAudioOutput;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ViewController;

const QString kBroadcastsPath = QStringLiteral("brell_spring/rest/broadcast");
const QString kBroadcastSignPath = QStringLiteral("brell_spring/rest/broadcastSign");
const QString kCommentsPath = QStringLiteral("brell_spring/rest/broadcastComment");
const QString kBroadcastVoicePath = QStringLiteral("brell_spring/file/101/broadcast/7110/voice.amr");

class BroadcastEndToEndTest : public test::AppDelegateFixture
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
    QVClassBroadcastViewController *openList()
    {
        auto *list = new QVClassBroadcastViewController();
        list->setTitle(QStringLiteral("班级通知"));
        rootNavigation()->pushViewController(list, false);
        EXPECT_TRUE(support::pumpUntil([list] { return !list->noticeData().isEmpty(); }));
        return list;
    }
    // Taps the list's row of broadcast `id` and returns the detail it opened.
    QVClassBroadcastDetailView *openFromList(QVClassBroadcastViewController *list, qint64 id)
    {
        int row = -1;
        for (int i = 0; i < list->noticeData().size(); ++i)
            if (list->noticeData().at(i).toMap().value("id").toLongLong() == id)
                row = i;
        EXPECT_GE(row, 0);
        list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, row));
        support::pumpEvents();
        return qobject_cast<QVClassBroadcastDetailView *>(pushedTop());
    }
    static QString rightTitle(QVClassBroadcastDetailView *detail)
    {
        Button *button = detail->naviBar()->rightBtn();
        return button ? button->currentTitle() : QString();
    }
    static void scrollToEnd(QVClassBroadcastDetailView *detail)
    {
        platform::ui::TableView *table = detail->myTableView();
        table->setContentOffset(
            QPointF(0, qMax<qreal>(0, table->contentSize().height() - table->bounds().height())));
        support::pumpEvents();
    }
    static bool picturesSettled(QVClassBroadcastDetailView *detail, int count)
    {
        const QList<platform::ui::ImageView *> views = detail->pictureViews();
        return views.size() == count &&
               std::none_of(views.begin(), views.end(), [](auto *view) { return view->isLoadingUrl(); });
    }
    static bool showsLastRow(QVClassBroadcastDetailView *detail)
    {
        platform::ui::TableView *table = detail->myTableView();
        return table->contentOffset().y() + table->bounds().height() >= table->contentSize().height() - 1;
    }
    static void sendComment(QVClassBroadcastDetailView *detail, const QString &text)
    {
        QVInputBarView *bar = detail->inputBarView();
        bar->textView()->setText(text);
        bar->textView(bar->textView(), platform::ui::TextRange{int(text.size()), 0}, QStringLiteral("\n"));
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
    ZRActionSheet *sheet() const
    {
        for (ZRActionSheet *sheet : m_delegate->window()->findChildren<ZRActionSheet *>())
            if (!sheet->isClosing())
                return sheet;
        return nullptr;
    }
    void chooseMore(QVClassBroadcastDetailView *detail, const QString &title)
    {
        ASSERT_EQ(rightTitle(detail), QStringLiteral("更多"));
        detail->naviBar()->rightBtn()->sendActions(Control::TouchUpInside);
        QINDRA_PUMP_UNTIL(sheet() != nullptr);
        ZRActionSheet *shown = sheet();
        QStringList titles;
        for (Button *row : shown->rowButtons())
            titles << row->currentTitle();
        EXPECT_EQ(titles, (QStringList{"签收情况", "删除", "取消"}));
        ASSERT_TRUE(titles.contains(title));
        shown->buttonPressed(shown->rowButtons().at(titles.indexOf(title)));
        support::pumpEvents();
    }

    RecordingAudioOutput *m_output = nullptr; // owned by the player that made it
};

// The parent opens from the class's list, uncached, a broadcast asking for receipts that fits the
// screen: it signs once without a progress indicator, the button reads "已签收" and the list reloads;
// scrolling sends nothing more. The parent comments (the list reloads scrolled to its end), deletes
// the comment, has 256 units refused with the text kept, plays the AMR-NB clip on the recording sink
// and opens the picture. A clip the server holds leaves the screen working, and leaving drops it.
TEST_F(BroadcastEndToEndTest, ParentSignsCommentsListensAndLooks)
{
    launchAs("13800000002", QVUserTool::kUserTypeParent, "brell_spring/rest/auth/parents");
    QVClassBroadcastViewController *list = openList();
    EXPECT_EQ(list->naviBar()->rightBtn(), nullptr);
    EXPECT_FALSE(QVUserTool::getReadTimeWithContentDataType(1).isEmpty());
    const int listLoads = requestCount("GET", kBroadcastsPath);

    sim::SimFault hold;
    hold.method = QStringLiteral("POST");
    hold.path = kBroadcastSignPath;
    hold.hold = true;
    hold.times = 1;
    sim().addFault(hold);
    QVClassBroadcastDetailView *detail = openFromList(list, 7110);
    ASSERT_NE(detail, nullptr);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_TRUE(platform::ui::ProgressHUD::hudsOn(detail->view()).isEmpty());
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(rightTitle(detail) == QStringLiteral("已签收"));
    QINDRA_PUMP_UNTIL(requestCount("GET", kBroadcastsPath) == listLoads + 1);
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 2);
    scrollToEnd(detail);
    EXPECT_EQ(requestCount("POST", kBroadcastSignPath), 1);
    EXPECT_EQ(detail->titleLabel()->text(), QStringLiteral("本周食谱调整"));

    // A comment: posted, the list reloads and shows its end.
    sendComment(detail, QStringLiteral("收到，孩子不过敏。"));
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 3);
    support::pumpEvents();
    EXPECT_EQ(detail->commentData().last().toMap().value("description"),
              QStringLiteral("收到，孩子不过敏。"));
    EXPECT_TRUE(showsLastRow(detail));
    // ... and deleted from its row.
    auto *row =
        qobject_cast<QVBroadcastCommentCell *>(detail->myTableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->deleteButton()->isHidden());
    row->deleteButton()->sendActions(Control::TouchUpInside);
    pressAlert(QStringLiteral("确定删除此评论？"), 0);
    QINDRA_PUMP_UNTIL(detail->commentData().size() == 2);
    EXPECT_EQ(requestCount("DELETE", QStringLiteral("brell_spring/rest/broadcastComment/:id")), 1);

    // 256 units are refused and kept.
    const QString tooLong(256, QChar(u'长'));
    sendComment(detail, tooLong);
    pressAlert(QStringLiteral("评论不能超过256个字"), 0);
    EXPECT_EQ(detail->inputBarView()->textView()->text(), tooLong);
    EXPECT_EQ(requestCount("POST", kCommentsPath), 1);

    // The voice plays as served, AMR-NB on the recording sink.
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(detail->player() && detail->player()->isPlaying());
    EXPECT_EQ(detail->player()->kind(), platform::media::AudioContent::Kind::AmrNb);
    ASSERT_NE(m_output, nullptr);
    advance(200);
    EXPECT_GT(m_output->playedFrames(), 0);
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(detail->player(), nullptr);

    // The picture opens the browser on its large form.
    ASSERT_EQ(detail->pictureViews().size(), 1);
    auto *tap = detail->pictureViews().first()->findChild<platform::ui::TapGestureRecognizer *>();
    ASSERT_NE(tap, nullptr);
    tap->sendTap(QPointF(100, 100));
    QINDRA_PUMP_UNTIL(detail->photoBrowserScreen() && detail->photoBrowserScreen()->photoBrowser());
    platform::ui::PhotoBrowser *browser = detail->photoBrowserScreen()->photoBrowser();
    EXPECT_EQ(browser->count(), 1);
    QINDRA_PUMP_UNTIL(browser->photoState(0) == platform::ui::PhotoBrowser::PhotoState::Loaded);
    EXPECT_EQ(requestCount("GET", QStringLiteral("brell_spring/file/101/broadcast/7110/0@l.jpg")), 1);
    detail->photoBrowserScreen()->dismissViewControllerAnimated(false);
    QINDRA_PUMP_UNTIL(pushedTop() == detail && !rootNavigation()->presentedViewController());

    // A clip the server holds: the screen still answers, and leaving drops the fetch.
    sim::SimFault slow;
    slow.method = QStringLiteral("GET");
    slow.path = kBroadcastVoicePath;
    slow.hold = true;
    const int held = sim().addFault(slow);
    detail->speakerButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(requestCount("GET", kBroadcastVoicePath) == 2);
    EXPECT_TRUE(detail->isFetchingVoice());
    const int commentLoads = requestCount("GET", kCommentsPath);
    detail->requestBroadcastDetailCommentInfoScrollToBottom(false);
    QINDRA_PUMP_UNTIL(requestCount("GET", kCommentsPath) == commentLoads + 1);
    QPointer<QVClassBroadcastDetailView> gone(detail);
    rootNavigation()->popViewControllerAnimated(false);
    support::pumpEvents();
    EXPECT_TRUE(!gone || !gone->isFetchingVoice());
    simServer().removeFault(held);
    sim().releaseHeld();
}

// A 500 on the automatic receipt of a long broadcast: the receipt goes out again at the next end.
TEST_F(BroadcastEndToEndTest, FailedReceiptIsSentAgainAtTheNextEnd)
{
    launchAs("13800000002", QVUserTool::kUserTypeParent, "brell_spring/rest/auth/parents");
    QVClassBroadcastViewController *list = openList();
    sim::SimFault broken = support::answerWith("POST", kBroadcastSignPath, 500, "oops", "text/plain");
    broken.times = 1;
    sim().addFault(broken);
    QVClassBroadcastDetailView *detail = openFromList(list, 7109);
    ASSERT_NE(detail, nullptr);
    QINDRA_PUMP_UNTIL(!detail->commentData().isEmpty());
    EXPECT_EQ(rightTitle(detail), QStringLiteral("请签收"));
    EXPECT_EQ(requestCount("POST", kBroadcastSignPath), 0);
    // The pictures arriving re-lay the header out; with the end reached before that, the new layout
    // can leave the reader at the end again and send the second receipt before this test scrolls.
    QINDRA_PUMP_UNTIL(picturesSettled(detail, 2));
    scrollToEnd(detail);
    QINDRA_PUMP_UNTIL(requestCount("POST", kBroadcastSignPath) == 1 && !detail->isSigning());
    EXPECT_EQ(rightTitle(detail), QStringLiteral("请签收"));
    detail->myTableView()->setContentOffset(QPointF(0, 0));
    support::pumpEvents();
    scrollToEnd(detail);
    QINDRA_PUMP_UNTIL(rightTitle(detail) == QStringLiteral("已签收"));
    EXPECT_EQ(requestCount("POST", kBroadcastSignPath), 2);
}

// The class's teacher opens "更多" → "签收情况" (the card counts and names the signers), then deletes
// the broadcast: a 403 shows the refusal and keeps everything; the next delete goes through, the list
// reloads and the screen closes.
TEST_F(BroadcastEndToEndTest, TeacherReadsSignersAndDeletes)
{
    launchAs("13800000004", QVUserTool::kUserTypeTeacher, "brell_spring/rest/auth/teacher");
    QVClassBroadcastViewController *list = openList();
    ASSERT_NE(list->naviBar()->rightBtn(), nullptr);
    EXPECT_EQ(list->naviBar()->rightBtn()->currentTitle(), QStringLiteral("添加"));
    QVClassBroadcastDetailView *detail = openFromList(list, 7109);
    ASSERT_NE(detail, nullptr);
    QINDRA_PUMP_UNTIL(rightTitle(detail) == QStringLiteral("更多"));

    chooseMore(detail, QStringLiteral("签收情况"));
    QINDRA_PUMP_UNTIL(detail->signedParentsNameView() != nullptr);
    QVFinishedStudentsView *card = detail->signedParentsNameView();
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("已签收（1）"));
    EXPECT_EQ(card->textView()->text(), QStringLiteral("孙立军 "));
    card->disMiss();
    support::pumpEvents();

    sim::SimFault refused = support::answerWith(
        "DELETE", kBroadcastsPath + "/:id", 403,
        QStringLiteral("{\"success\": false, \"message\": \"无权删除\"}").toUtf8(), "application/json");
    refused.times = 1;
    sim().addFault(refused);
    const int listLoads = requestCount("GET", kBroadcastsPath);
    chooseMore(detail, QStringLiteral("删除"));
    pressAlert(QStringLiteral("确定删除吗？"), 0);
    pressAlert(QStringLiteral("无权删除"), 0);
    EXPECT_EQ(pushedTop(), detail);
    EXPECT_EQ(requestCount("GET", kBroadcastsPath), listLoads);

    chooseMore(detail, QStringLiteral("删除"));
    pressAlert(QStringLiteral("确定删除吗？"), 0);
    QINDRA_PUMP_UNTIL(pushedTop() == list);
    QINDRA_PUMP_UNTIL(requestCount("GET", kBroadcastsPath) == listLoads + 1);
    EXPECT_FALSE(simServer().data().record("broadcasts", 7109).has_value());
    QINDRA_PUMP_UNTIL(list->noticeData().size() == 8);
}

// The class tab opens a broadcast row as the broadcast's detail with its id.
TEST_F(BroadcastEndToEndTest, RegistryBuildsTheDetailWithItsId)
{
    QVScreenRegistryFiller::registerPageScreens();
    std::unique_ptr<ZRMyViewController> screen(QVScreenRegistry::createByClassName(
        QStringLiteral("QVClassBroadcastDetailView"), {{"broadcastId", 7110}}));
    auto *detail = qobject_cast<QVClassBroadcastDetailView *>(screen.get());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->broadcastId().toLongLong(), 7110);
}

} // namespace
