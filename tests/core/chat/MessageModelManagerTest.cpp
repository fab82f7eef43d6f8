#include <functional>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/chat/ChatImFixture.h"
#include "core/chat/MessageModelManager.h"
#include "support/CasePrinters.h"

namespace {

using platform::ImMessage;
using platform::ImMessageBody;
using scenario_cases::PrintTo;

QString messageModelManagerFace(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

struct SenderCase
{
    const char *scenario;
    int messageType;
    QString from;
    QString groupSenderName;
    QVariantMap ext;
    bool isSender;
    QString username;
};

class MessageModelSenderTest : public ChatImFixture, public ::testing::WithParamInterface<SenderCase>
{
};

// The side of a row follows the authenticated sender only: the sender of a one-to-one message, the
// group sender of a group or room message. An extension that claims the signed-in user's id must not
// turn someone else's message into "mine".
TEST_P(MessageModelSenderTest, DecidesTheSideByTheAuthenticatedSender)
{
    const SenderCase &c = GetParam();
    ImMessage message =
        ImMessage::textMessage(c.from, QStringLiteral("g1"), QStringLiteral("hi"), c.messageType);
    message.groupSenderName = c.groupSenderName;
    message.ext = c.ext;
    const MessageModel model = MessageModelManager::modelWithMessage(message, im());
    EXPECT_EQ(model.isSender, c.isSender);
    EXPECT_EQ(model.username, c.username);
    EXPECT_EQ(model.messageType, c.messageType);
}

const QVariantMap kClaimsParent{{"name", "张伟"}, {"id", "3001"}, {"type", 1}, {"updateTime", "9"}};

INSTANTIATE_TEST_SUITE_P(
    Senders, MessageModelSenderTest,
    ::testing::Values(
        SenderCase{"own one-to-one message", ImMessage::Chat, "3001", "", {}, true, "3001"},
        SenderCase{"received one-to-one message", ImMessage::Chat, "2002", "", {}, false, "2002"},
        SenderCase{"received message claiming to be mine", ImMessage::Chat, "2002", "", kClaimsParent, false,
                   "2002"},
        SenderCase{"own group message", ImMessage::GroupChat, "g1", "3001", {}, true, "3001"},
        SenderCase{
            "group message from another member", ImMessage::GroupChat, "3001", "2002", {}, false, "2002"},
        SenderCase{"room message without a sender", ImMessage::ChatRoom, "r1", "", {}, false, ""}),
    [](const auto &info) { return std::to_string(info.index); });

class MessageModelManagerTest : public ChatImFixture
{
protected:
    ImMessage received(const ImMessageBody &body)
    {
        ImMessage message;
        message.messageId = QStringLiteral("m-%1").arg(body.type);
        message.from = QString::fromLatin1(kTeacher);
        message.conversationChatter = QString::fromLatin1(kTeacher);
        message.bodies = {body};
        return message;
    }
};

struct PictureAddressCase
{
    const char *scenario;
    const char *uploadAddress; // the setting; empty: none
    const char *remotePath;
    bool loads;
};

class MessageModelPictureAddressTest : public ChatImFixture,
                                       public ::testing::WithParamInterface<PictureAddressCase>
{
};

// A received picture's address is its sender's choice: the bubble gets it to load only when the bureau
// server or the IM server's upload service serves it, by scheme, host and port. Any other address
// leaves the model without one, so the bubble shows the failed picture and fetches nothing; a tracking
// address of the sender's is never fetched when the chat is read.
TEST_P(MessageModelPictureAddressTest, KeepsOnlyAddressesOfTrustedServers)
{
    const PictureAddressCase &c = GetParam();
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress,
                                 QStringLiteral("https://bureau.example.cn"));
    QVConfigrationTool::setValue(QVConfigrationTool::kImHost, QStringLiteral("127.0.0.1"));
    QVConfigrationTool::setValue(QVConfigrationTool::kImUploadAddress, QString::fromUtf8(c.uploadAddress));
    ImMessageBody picture;
    picture.type = ImMessageBody::Image;
    picture.remotePath = QString::fromUtf8(c.remotePath);
    ImMessage message;
    message.messageId = QStringLiteral("m-picture");
    message.from = QString::fromLatin1(kTeacher);
    message.conversationChatter = message.from;
    message.bodies = {picture};
    const MessageModel model = MessageModelManager::modelWithMessage(message, im());
    EXPECT_EQ(model.imageRemoteURL, c.loads ? QUrl(picture.remotePath) : QUrl());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MessageModelPictureAddressTest,
    ::testing::Values(PictureAddressCase{"the bureau's file", "http://127.0.0.1:5280",
                                         "https://bureau.example.cn/brell_spring/file/101/a.jpg", true},
                      PictureAddressCase{"the upload service's file", "http://127.0.0.1:5280",
                                         "http://127.0.0.1:5280/file_share/a/b.jpg", true},
                      PictureAddressCase{"another port of the IM host", "http://127.0.0.1:5280",
                                         "http://127.0.0.1:5281/a.jpg", false},
                      PictureAddressCase{"another host", "http://127.0.0.1:5280",
                                         "http://tracker.example.com/pixel.jpg", false},
                      PictureAddressCase{"the bureau as a user name", "http://127.0.0.1:5280",
                                         "https://bureau.example.cn@tracker.example.com/a.jpg", false},
                      PictureAddressCase{"a user name on the bureau", "http://127.0.0.1:5280",
                                         "https://good@bureau.example.cn/a.jpg", false},
                      PictureAddressCase{"the bureau over http", "http://127.0.0.1:5280",
                                         "http://bureau.example.cn/a.jpg", false},
                      PictureAddressCase{"a local file", "http://127.0.0.1:5280", "file:///etc/passwd",
                                         false},
                      PictureAddressCase{"a data address", "http://127.0.0.1:5280",
                                         "data:image/png;base64,iVBORw0KGgo=", false},
                      PictureAddressCase{"without the setting: https on the IM host", "",
                                         "https://127.0.0.1/file_share/a.jpg", true},
                      PictureAddressCase{"without the setting: not another port", "",
                                         "http://127.0.0.1:5280/file_share/a.jpg", false}),
    [](const auto &info) { return std::to_string(info.index); });

// Each body kind fills its own fields: a text shows emoji for its codes, a received picture its
// thumbnail and remote address (a sent one the thumbnail as its picture), a video its thumbnail as
// picture and path with the size twice, a location its place.
TEST_F(MessageModelManagerTest, FillsTheFieldsOfEachBodyKind)
{
    ImMessage text = received(ImMessageBody::textBody(QStringLiteral("你好[):][(D)]")));
    const MessageModel textModel = MessageModelManager::modelWithMessage(text, im());
    EXPECT_EQ(textModel.type, ImMessageBody::Text);
    EXPECT_EQ(textModel.content,
              QStringLiteral("你好") + messageModelManagerFace(0x1F60A) + messageModelManagerFace(0x1F44D));

    ImMessageBody picture;
    picture.type = ImMessageBody::Image;
    picture.localPath = QStringLiteral("/nowhere/full.jpg");
    // On the bureau server, which is trusted with attachments.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:1"));
    picture.remotePath = QStringLiteral("http://127.0.0.1:1/files/full.jpg");
    picture.thumbnailLocalPath = pictureFile(QStringLiteral("thumb.png"), 40, 30);
    picture.width = 800;
    picture.height = 600;
    ImMessage in = received(picture);
    const MessageModel inModel = MessageModelManager::modelWithMessage(in, im());
    EXPECT_EQ(inModel.size, QSizeF(800, 600));
    EXPECT_EQ(inModel.thumbnailSize, QSizeF(40, 30));
    EXPECT_EQ(inModel.localPath, picture.localPath);
    EXPECT_EQ(inModel.thumbnailImage.size(), QSize(40, 30));
    EXPECT_TRUE(inModel.image.isNull());
    EXPECT_EQ(inModel.imageRemoteURL, QUrl(picture.remotePath));
    ImMessage out = in;
    out.from = QString::fromLatin1(kParent);
    const MessageModel outModel = MessageModelManager::modelWithMessage(out, im());
    EXPECT_EQ(outModel.image.size(), QSize(40, 30));
    EXPECT_TRUE(outModel.imageRemoteURL.isEmpty());

    ImMessageBody video = picture;
    video.type = ImMessageBody::Video;
    ImMessage clip = received(video);
    const MessageModel videoModel = MessageModelManager::modelWithMessage(clip, im());
    EXPECT_EQ(videoModel.size, QSizeF(800, 600));
    EXPECT_EQ(videoModel.thumbnailSize, videoModel.size);
    EXPECT_EQ(videoModel.localPath, picture.thumbnailLocalPath);
    EXPECT_EQ(videoModel.image.size(), QSize(40, 30));

    ImMessageBody place;
    place.type = ImMessageBody::Location;
    place.latitude = 36.07;
    place.longitude = 120.38;
    place.address = QStringLiteral("青川市");
    ImMessage located = received(place);
    const MessageModel placeModel = MessageModelManager::modelWithMessage(located, im());
    EXPECT_EQ(placeModel.address, QStringLiteral("青川市"));
    EXPECT_DOUBLE_EQ(placeModel.latitude, 36.07);
    EXPECT_DOUBLE_EQ(placeModel.longitude, 120.38);

    ImMessageBody command;
    command.type = ImMessageBody::Command;
    command.text = QStringLiteral("[):]");
    ImMessage other = received(command);
    const MessageModel otherModel = MessageModelManager::modelWithMessage(other, im());
    EXPECT_EQ(otherModel.type, ImMessageBody::Command);
    EXPECT_TRUE(otherModel.content.isEmpty());
}

// A voice clip without any extension reads as not played and from then on carries {"isPlayed": false}
// in the client's store; one with an extension keeps it untouched and reads its mark.
TEST_F(MessageModelManagerTest, VoiceWithoutExtensionGetsThePlayedMarkStored)
{
    ImMessageBody voice;
    voice.type = ImMessageBody::Voice;
    voice.duration = 7;
    voice.localPath = QStringLiteral("/nowhere/v.amr");
    voice.remotePath = QStringLiteral("http://127.0.0.1:1/v.amr");
    ImMessage bare = received(voice);
    ASSERT_TRUE(im().insertMessageToConversation(bare));

    const MessageModel model = MessageModelManager::modelWithMessage(bare, im());
    EXPECT_FALSE(model.isPlayed);
    EXPECT_EQ(model.time, 7);
    EXPECT_EQ(model.remotePath, voice.remotePath);
    const QVariantMap expected{{QStringLiteral("isPlayed"), false}};
    EXPECT_EQ(bare.ext, expected);
    EXPECT_EQ(model.message.ext, expected);
    const QList<ImMessage> stored =
        im().loadMessagesBefore(QString::fromLatin1(kTeacher), ImMessage::Chat, INT64_MAX, 10);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().ext, expected);

    ImMessage withExt = received(voice);
    withExt.ext = kClaimsParent;
    EXPECT_FALSE(MessageModelManager::modelWithMessage(withExt, im()).isPlayed);
    EXPECT_EQ(withExt.ext, kClaimsParent);
    withExt.ext.insert(QStringLiteral("isPlayed"), true);
    EXPECT_TRUE(MessageModelManager::modelWithMessage(withExt, im()).isPlayed);
}

} // namespace
