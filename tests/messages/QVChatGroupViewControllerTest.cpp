// The conversation list's offline header: shown in the table while the IM service is away, and gone
// with the screen whether it was shown or not.
#include <QCoreApplication>
#include <QPointer>

#include "MessagesScreenFixture.h"
#include "messages/QVChatGroupViewController.h"
#include "platform/ui/TableView.h"

namespace {

using namespace messages_test;

class ChatGroupHeaderTest : public MessagesScreenFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ChatGroupHeaderTest, OfflineHeaderGoesWithTheScreen)
{
    const bool imSignedIn = GetParam();
    ASSERT_NO_FATAL_FAILURE(signIn(QStringLiteral("13800000002"), 1));
    platform::UserDefaults::standardUserDefaults().setBool(
        imSignedIn, QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey));
    auto *screen = new QVChatGroupViewController();
    show(screen);
    QPointer<platform::ui::View> header = screen->networkStateView();
    ASSERT_FALSE(header.isNull());
    EXPECT_EQ(screen->myTableView()->tableHeaderView() == header.data(), !imSignedIn);

    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(header.isNull()) << "the offline header outlived its screen";
}

INSTANTIATE_TEST_SUITE_P(ImState, ChatGroupHeaderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "SignedIn" : "Away");
                         });

} // namespace
