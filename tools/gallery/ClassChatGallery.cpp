// The class chat against the simulated bureau server running inside the gallery: the message groups
// in a host screen, the class chat with texts, pictures and clips on both sides under a time row, the
// input bar in voice mode and with the picture panel, the recording overlay and the paste preview.
#include <QBuffer>
#include <QDateTime>
#include <QJsonObject>
#include <QPainter>

#include "Gallery.h"
#include "GalleryPrivacy.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "core/QVUserTool.h"
#include "messages/QVClassChatViewController.h"
#include "messages/QVMyMessageViewController.h"
#include "messages/QVPasteImageView.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// The account signed in by both functions below. Messages from user 2002 are therefore its own,
// and those from 3001 come from the other side.
const QString kClassChatGalleryTeacher = QStringLiteral("13800000004"); // teacher 2002 of class 1011

// Draws a plain coloured picture with a centred white caption, so no image files are needed. The
// fill comes first because a new QImage has undefined pixels.
QImage classChatGalleryPicture(const QColor &color, const QString &text)
{
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

// The picture is sent as text because the chat record is a JSON object, which cannot hold raw
// bytes.
QString classChatGalleryJpeg(const QImage &image)
{
    QByteArray bytes;
    // The buffer writes into the byte array above, which is declared first so that it outlives the
    // buffer. It must be open for writing before the image is saved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return QString::fromLatin1(bytes.toBase64());
}

// Pictures and clips from both sides after the seeded texts, added once per gallery run.
void addClassChatGalleryMedia()
{
    // The simulated server's data outlives a single entry, and five entries call this function.
    // Without the flag each of them would add the same four messages again.
    static bool added = false;
    if (added)
        return;
    added = true;
    sim::SimData &data = gallery::simServer().data();
    const double base = 1773540000000.0; // 2026-03-15 10:00 in Shanghai
    // Fills in what the messages have in common: class, school and an empty description. Type 1 is
    // used for pictures, with a voice length of 0, and type 2 for clips, with their length given.
    const auto add = [&data](qint64 userId, int userType, const char *name, int type, double time,
                             const QString &file, int voiceLength) {
        data.insert(QStringLiteral("classChats"), QJsonObject{{"classesId", 1011},
                                                              {"schoolId", 101},
                                                              {"userId", userId},
                                                              {"userType", userType},
                                                              {"userName", QString::fromUtf8(name)},
                                                              {"type", type},
                                                              {"description", QString()},
                                                              {"voiceLength", voiceLength},
                                                              {"time", time},
                                                              {"file", file}});
    };
    // The four messages follow at one-minute steps, from 10:01 to 10:04, and alternate between the
    // parent and the teacher, so each side gets one picture and one clip.
    add(3001, 1, "张伟", 1, base + 60000,
        classChatGalleryJpeg(classChatGalleryPicture(QColor(90, 150, 200), QStringLiteral("运动会"))), 0);
    // Both clips carry the same file text; the lengths, 8 here and 3 below, are what tells them
    // apart.
    add(2002, 0, "陈志强", 2, base + 120000, QStringLiteral("AAAA"), 8);
    add(3001, 1, "张伟", 2, base + 180000, QStringLiteral("AAAA"), 3);
    add(2002, 0, "陈志强", 1, base + 240000,
        classChatGalleryJpeg(classChatGalleryPicture(QColor(230, 140, 60), QStringLiteral("合影"))), 0);
}

enum class ClassChatState { List, Voice, Panel, Recording, Paste };

// Signs in, adds the media, opens the chat, waits for its messages and then brings it into the
// wanted state. It returns null when the sign-in fails.
std::unique_ptr<QWidget> classChat(const QSize &size, ClassChatState state)
{
    if (!gallery::signIn(kClassChatGalleryTeacher, QVUserTool::kUserTypeTeacher))
        return nullptr;
    // Added before the chat is created, so its first request already finds them.
    addClassChatGalleryMedia();
    auto *chat = new QVClassChatViewController();
    std::unique_ptr<Window> window = windowWith(new ZRMyViewController(), size);
    // The cast yields null for any other class and its result is used unchecked, so windowWith has
    // to give the window a NavigationController as its root.
    qobject_cast<NavigationController *>(window->rootViewController())->pushViewController(chat, false);
    chat->loadViewIfNeeded();
    // Eight messages are the four added above plus at least four seeded ones; the wait gives up at
    // 4000.
    settle([chat] { return chat->messageList().size() >= 8; }, 4000);
    // The count says that the messages have arrived, not that their rows are drawn, so a fixed
    // wait follows.
    settle([] { return false; }, 1200);
    switch (state) {
    case ClassChatState::List:
        chat->inputTextView()->setText(QStringLiteral("明天上午八点前到校"));
        // The chat is told of the change by hand, so that the input bar takes notice of a text
        // nobody typed.
        chat->textViewDidChange();
        break;
    case ClassChatState::Voice:
        chat->recordButtonPressed();
        break;
    case ClassChatState::Panel:
        chat->moreButtonPressed();
        break;
    case ClassChatState::Recording:
        // Permission and tone source are both set before the button is touched, so the recording
        // neither asks for access nor needs a microphone.
        platform::PrivacyAuthorization::setInstance(
            std::make_unique<gallery::MicrophonePrivacy>(platform::AuthorizationStatus::Authorized));
        platform::media::AudioRecorder::setInputFactory(
            [] { return platform::media::FedAudioInput::tone(440.0, 0.4); });
        chat->recordButtonPressed();
        // The touch is not released, so the overlay is still up when the window is returned.
        chat->speakButtonTouchDown();
        break;
    case ClassChatState::Paste: {
        auto *preview = new QVPasteImageView();
        // The chat becomes the preview's delegate before the preview is shown, so it is ready for
        // whatever the preview reports.
        preview->setDelegate(chat);
        preview->showWithImage(classChatGalleryPicture(QColor(60, 170, 120), QStringLiteral("粘贴的图片")));
        break;
    }
    }
    settle([] { return false; }, 600);
    return window;
}

GALLERY_ENTRY("classchat-class", [](const QSize &size) { return classChat(size, ClassChatState::List); });
GALLERY_ENTRY("classchat-input-voice",
              [](const QSize &size) { return classChat(size, ClassChatState::Voice); });
GALLERY_ENTRY("classchat-picture-panel",
              [](const QSize &size) { return classChat(size, ClassChatState::Panel); });
GALLERY_ENTRY("classchat-recording",
              [](const QSize &size) { return classChat(size, ClassChatState::Recording); });
GALLERY_ENTRY("classchat-paste", [](const QSize &size) { return classChat(size, ClassChatState::Paste); });

// Shows the group list as a child of a host screen, since the host supplies the navigation bar and
// its title. It returns null when the sign-in fails.
std::unique_ptr<QWidget> messageGroups(const QSize &size)
{
    if (!gallery::signIn(kClassChatGalleryTeacher, QVUserTool::kUserTypeTeacher))
        return nullptr;
    // A new private message, so the parent's entry carries its mark.
    static bool marked = false;
    // The message is stored once per run, however often the entry is drawn; a second copy would
    // change what the list shows.
    if (!marked) {
        marked = true;
        // Goes from parent 3001 to the signed-in teacher 2002. The time is the present, which
        // makes it newer than the seeded messages, and a double holds such millisecond counts
        // exactly.
        gallery::simServer().data().insert(
            QStringLiteral("privateMessages"),
            QJsonObject{{"schoolId", 101},
                        {"userId", 3001},
                        {"userType", 1},
                        {"userName", QStringLiteral("张伟")},
                        {"toUserId", 2002},
                        {"toUserType", 0},
                        {"type", 0},
                        {"description", QStringLiteral("陈老师，明天见")},
                        {"timeSend", double(QDateTime::currentMSecsSinceEpoch())}});
    }
    auto *host = new ZRMyViewController();
    std::unique_ptr<Window> window = windowWith(host, size);
    host->setNaviBarTitle(QStringLiteral("班级消息"));
    auto *groups = new QVMyMessageViewController();
    // The host is set before the view is first asked for below, so it is known when the list
    // loads.
    groups->setPViewController(host);
    host->addChildViewController(groups);
    host->view()->addSubview(groups->view());
    // The list starts below the bar of 64 and takes the rest: at a height of 667 it is 603 high.
    groups->view()->setFrame(QRectF(0, 64, size.width(), size.height() - 64));
    // Waits for at least three groups, up to 4000, and then a fixed time for the rows to be drawn.
    settle([groups] { return groups->myMessageGroupInfo().size() >= 3; }, 4000);
    settle([] { return false; }, 800);
    return window;
}

GALLERY_ENTRY("classchat-groups", [](const QSize &size) { return messageGroups(size); });

} // namespace
