// The message centre over the local IM client, signed in as the parent 3001: the conversation list
// (teachers' texts with unread badges, a picture, a group, the system messages; and none yet), the list
// with the lost-sign-in header, the contacts book (sections and index; search results for "小"), and the
// class address book in browse and forward mode.
#include <QCoreApplication>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/messages/QVChatUserManager.h"
#include "messages/QVChatGroupViewController.h"
#include "messages/QVContactCell.h"
#include "messages/QVContactsViewController.h"
#include "messages/QVMainContactsViewController.h"
#include "messages/QVMessageMainViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;
using platform::ImMessage;
using platform::ImMessageBody;

namespace {

// Each picture here follows one path: sign in a fresh local chat client, put messages into it when
// the picture needs them, show a controller in a window, then run the event loop until the
// expected data has arrived. The message list and the contacts page share one builder, and the
// search picture starts from that builder's contacts page. The class address book signs in the
// same way but adds no chats. The waits compare exact counts, so a change to the messages put in
// below, or to the contacts the server gives, needs the matching count changed too.
const QString kMessagesGalleryParent = QStringLiteral("3001");

// The app's IM client, local and fresh, signed in as the parent; `imSignedIn` and `signInRefused` are
// what the app last stored about the chat sign-in.
platform::LocalImClient &messagesGallerySignIn(bool imSignedIn, bool signInRefused = false)
{
    // The helper returns a reference, so nothing here owns or deletes the client.
    platform::LocalImClient *client = &gallery::signInWithLocalIm(kMessagesGalleryParent);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    // Both flags are written on each sign-in, false included, so the picture does not depend on
    // what was stored before.
    defaults.setBool(imSignedIn, QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey));
    defaults.setBool(signInRefused, QString::fromLatin1(QVDefaultsKeys::kImSignInRefusedKey));
    return *client;
}

// Makes a delivered one-to-one message to the parent. The sender's id is also the conversation's
// chatter, so messages with the same `from` belong to one conversation.
ImMessage messagesGalleryMessage(const QString &id, const QString &from, const QString &name, int type,
                                 qint64 minutesAgo, const ImMessageBody &body)
{
    ImMessage message;
    message.messageId = id;
    message.messageType = ImMessage::Chat;
    message.conversationChatter = from;
    message.from = from;
    message.to = kMessagesGalleryParent;
    // Minutes become milliseconds before the current time: 45 gives 45 * 60000 = 2,700,000 ms ago.
    message.timestamp = platform::Clock::nowMSecsSinceEpoch() - minutesAgo * 60000;
    message.deliveryState = ImMessage::Delivered;
    message.bodies = {body};
    // The sender's name, id and type travel with the message itself. `updateTime` is the same for
    // every message and does not follow the timestamp.
    message.ext = {
        {"name", name}, {"id", from}, {"type", type}, {"updateTime", QStringLiteral("1735862400000")}};
    return message;
}

// Five senders (0, 3006, 2001, 2002 and 3004) make five conversations, the number messageCentre
// waits for. Adding or dropping a sender means changing that number.
void fillMessagesGallery(platform::LocalImClient &client)
{
    const auto text = ImMessageBody::textBody;
    // 60 * 30 is 1800 minutes, so this message is 30 hours old; the picture message below, at 60 *
    // 26, is 26 hours old.
    client.simulateIncomingMessage(messagesGalleryMessage("m1", "0", "系统消息", 0, 60 * 30,
                                                          text("欢迎使用青川智慧校园，祝您使用愉快！")));
    // Only the type is set: the body says it is an image but carries no file.
    ImMessageBody picture;
    picture.type = ImMessageBody::Image;
    client.simulateIncomingMessage(messagesGalleryMessage("m2", "3006", "刘敏", 1, 60 * 26, picture));
    client.simulateIncomingMessage(messagesGalleryMessage(
        "m3", "2001", "王丽", 0, 45, text("下周一上午举行升旗仪式，请提醒孩子穿校服。")));
    // The three messages are 12, 11 and 10 minutes old, so the one with the emoji (n == 2) is the
    // newest of this conversation.
    for (int n = 0; n < 3; ++n)
        client.simulateIncomingMessage(messagesGalleryMessage(
            QStringLiteral("m4-%1").arg(n), "2002", "陈志强", 0, 12 - n,
            text(n == 2 ? QStringLiteral("收到请回复 😊") : QStringLiteral("明天下午三点开家长会。"))));
    // 120 messages in one conversation give a three-digit number to show. Their ids run from m5-0
    // to m5-119, while text and age are the same.
    for (int n = 0; n < 120; ++n)
        client.simulateIncomingMessage(messagesGalleryMessage(QStringLiteral("m5-%1").arg(n), "3004",
                                                              "孙立军", 1, 200,
                                                              text(QStringLiteral("好的，谢谢老师"))));
}

// Tab 0 is the conversation list and tab 1 the contacts. The messages go into the client before
// the controller exists, so the page finds them there instead of receiving them one by one.
std::unique_ptr<QWidget> messageCentre(const QSize &size, bool imSignedIn, int tab, bool withChats = true,
                                       bool signInRefused = false)
{
    platform::LocalImClient &client = messagesGallerySignIn(imSignedIn, signInRefused);
    if (withChats)
        fillMessagesGallery(client);
    auto *centre = new QVMessageMainViewController();
    std::unique_ptr<Window> window = gallery::windowWith(centre, size);
    if (tab == 1)
        centre->menuButtonAtIndex(1);
    // Each tab is tested through its own child controller, which may still be null, hence the
    // check before its data is read. Without chats the expected size is 0, which can hold before
    // anything has loaded; the pause at the end of the function then covers the loading.
    gallery::settle([centre, tab, withChats] {
        if (tab == 0)
            return centre->myMessageViewController() &&
                   centre->myMessageViewController()->dataSource().size() == (withChats ? 5 : 0);
        return centre->mainContactsViewController() &&
               centre->mainContactsViewController()->contactsSearch().size() == 40;
    });
    // The rows name their people from the bureau's answers to the user lookups.
    if (tab == 0 && withChats)
        gallery::settle(
            [] {
                // One name still missing keeps the wait going. The system sender "0" is left out
                // of the list, and the limit lets the picture go ahead if an answer never comes.
                for (const char *user : {"2001", "2002", "3004", "3006"})
                    if (QVChatUserManager::sharedInstance()
                            .chatUserWithloginUser(QLatin1String(user))
                            .isEmpty())
                        return false;
                return true;
            },
            5000);
    // There is no condition here, so this is a plain pause for the last layout and painting.
    gallery::settle({}, 1500);
    return window;
}

// Starts from the finished contacts page, so the 40 contacts have had their wait before the search
// text is set.
std::unique_ptr<QWidget> contactsSearch(const QSize &size)
{
    std::unique_ptr<QWidget> window = messageCentre(size, true, 1);
    // messageCentre returns its Window as a plain QWidget. The static cast is right only as long
    // as that function keeps building a Window.
    auto *shown = static_cast<Window *>(window.get());
    auto *navigation = qobject_cast<NavigationController *>(shown->rootViewController());
    auto *centre =
        navigation ? qobject_cast<QVMessageMainViewController *>(navigation->topViewController()) : nullptr;
    // If the root is not a navigation controller, its top is another screen or the contacts page
    // is missing, the search is skipped and the picture shows the page as it stands.
    if (QVMainContactsViewController *book = centre ? centre->mainContactsViewController() : nullptr) {
        book->searchController()->setActive(true, false);
        book->searchBar()->setText(QStringLiteral("小"));
        // The signal that goes with typing is sent by hand, after the text is in place, so that
        // its listeners read the new text.
        Q_EMIT book->searchBar()->editingChanged();
        gallery::settle({}, 800);
    }
    return window;
}

// In browse mode the book is the window's own screen. In forward mode it is presented over a plain
// screen, which is there only to do the presenting.
std::unique_ptr<QWidget> classAddressBook(const QSize &size, bool forward)
{
    messagesGallerySignIn(true);
    auto *book = new QVContactsViewController();
    // The mode is set before the book is shown, so its view is built for the right one.
    book->setContactsType(forward ? QVContactCell::kForwardType : QVContactCell::kBrowseType);
    std::unique_ptr<Window> window;
    if (forward) {
        window = gallery::windowWith(new ZRMyViewController(), size);
        // Presented without animation, so the picture cannot catch the book halfway in.
        window->rootViewController()->presentViewController(book, false);
    } else {
        window = gallery::windowWith(book, size);
    }
    // Teachers and pupils are two separate lists, and both must be complete: 3 and 40.
    gallery::settle(
        [book] { return book->teacherContacts().size() == 3 && book->studentContacts().size() == 40; });
    gallery::settle({}, 1000);
    return window;
}

} // namespace

GALLERY_ENTRY("messages-list", [](const QSize &size) { return messageCentre(size, true, 0); });
// A first visit: no conversation yet, and the page says where chats start.
GALLERY_ENTRY("messages-list-empty", [](const QSize &size) { return messageCentre(size, true, 0, false); });
// The chats are still filled in, so the header stands above the same five conversations as in the
// signed-in list.
GALLERY_ENTRY("messages-lost-sign-in", [](const QSize &size) { return messageCentre(size, false, 0); });
// Differs from the entry above only in the last argument, which stores the sign-in as refused.
GALLERY_ENTRY("messages-sign-in-refused",
              [](const QSize &size) { return messageCentre(size, false, 0, true, true); });
GALLERY_ENTRY("messages-contacts", [](const QSize &size) { return messageCentre(size, true, 1); });
GALLERY_ENTRY("messages-contacts-search", [](const QSize &size) { return contactsSearch(size); });
GALLERY_ENTRY("class-address-book", [](const QSize &size) { return classAddressBook(size, false); });
GALLERY_ENTRY("class-address-book-forward", [](const QSize &size) { return classAddressBook(size, true); });
