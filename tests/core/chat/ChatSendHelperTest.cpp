#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/chat/ChatImFixture.h"
#include "core/chat/ChatSendHelper.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CasePrinters.h"

namespace {

using platform::ImMessage;
using platform::ImMessageBody;
using scenario_cases::PrintTo;

QString face(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

const QVariantMap kParentExt{{"name", "张伟"}, {"id", "3001"}, {"type", 1}, {"updateTime", "1740873600000"}};

class ChatSendHelperTest : public ChatImFixture
{
};

// A text goes out with board emoji as their codes and the caller's extension unchanged; the receiver
// gets exactly that, in the conversation of the given type.
TEST_F(ChatSendHelperTest, SendsTextWithCodesAndTheExtension)
{
    const ImMessage sent = ChatSendHelper::sendTextMessageWithString(
        QStringLiteral("你好") + face(0x1F603) + face(0x1F600) + face(0x1F44D), QString::fromLatin1(kTeacher),
        ImMessage::Chat, false, kParentExt);
    EXPECT_EQ(sent.deliveryState, ImMessage::Delivering);
    ASSERT_EQ(sent.bodies.size(), 1);
    const QString wire = QStringLiteral("你好[:D]") + face(0x1F600) + QStringLiteral("[(D)]");
    EXPECT_EQ(sent.bodies.first().text, wire);
    QINDRA_PUMP_UNTIL(teacherReceived.size() == 1);
    EXPECT_EQ(teacherReceived.first().bodies.first().text, wire);
    EXPECT_EQ(teacherReceived.first().ext, kParentExt);
    EXPECT_EQ(teacherReceived.first().from, QString::fromLatin1(kParent));
}

// The encryption flag stays on the message and changes nothing the receiver gets.
TEST_F(ChatSendHelperTest, EncryptionFlagIsKeptButChangesNothingOnTheWire)
{
    const ImMessage plain = ChatSendHelper::sendTextMessageWithString(QStringLiteral("a[):]"), kTeacher,
                                                                      ImMessage::Chat, false, kParentExt);
    const ImMessage flagged = ChatSendHelper::sendTextMessageWithString(QStringLiteral("a[):]"), kTeacher,
                                                                        ImMessage::Chat, true, kParentExt);
    EXPECT_FALSE(plain.isEncrypted);
    EXPECT_TRUE(flagged.isEncrypted);
    QINDRA_PUMP_UNTIL(teacherReceived.size() == 2);
    EXPECT_EQ(teacherReceived[0].bodies.first().text, teacherReceived[1].bodies.first().text);
    EXPECT_EQ(teacherReceived[0].bodies.first().text, QStringLiteral("a[):]"));
}

// A picture goes out as a JPEG file of quality 0.6 named "image"; the helper names no thumbnail, the
// client makes one of the picture (a separate file of the same size, for a picture this small).
TEST_F(ChatSendHelperTest, SendsPicturesAsJpegOfQualitySixTenths)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    const ImMessage sent =
        ChatSendHelper::sendImageMessageWithImage(image, kTeacher, ImMessage::Chat, false, kParentExt);
    ASSERT_EQ(sent.bodies.size(), 1);
    const ImMessageBody &body = sent.bodies.first();
    EXPECT_EQ(body.type, ImMessageBody::Image);
    EXPECT_EQ(body.displayName, QStringLiteral("image"));
    EXPECT_NE(body.thumbnailLocalPath, body.localPath);
    EXPECT_EQ(QImage(body.thumbnailLocalPath).size(), image.size());
    EXPECT_EQ(QSize(body.width, body.height), image.size());
    QFile file(body.localPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << body.localPath.toStdString();
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG", 60));
    EXPECT_EQ(file.readAll(), expected);
}

// Group and room messages keep their type; the group-chat flag maps to the group type.
TEST_F(ChatSendHelperTest, KeepsTheMessageType)
{
    EXPECT_EQ(ChatSendHelper::sendLocationLatitude(36.1, 120.4, QStringLiteral("青川"), QStringLiteral("g1"),
                                                   ImMessage::GroupChat, false, kParentExt)
                  .messageType,
              ImMessage::GroupChat);
    EXPECT_EQ(ChatSendHelper::sendTextMessageWithString(QStringLiteral("x"), QStringLiteral("r1"),
                                                        ImMessage::ChatRoom, false, kParentExt)
                  .messageType,
              ImMessage::ChatRoom);
    EXPECT_EQ(ChatSendHelper::messageTypeOfGroupFlag(true), ImMessage::GroupChat);
    EXPECT_EQ(ChatSendHelper::messageTypeOfGroupFlag(false), ImMessage::Chat);
}

struct ExtCase
{
    const char *scenario;
    int userType;
    QVariantMap ext;
};

class ChatSendHelperExtTest : public support::AppHomeFixture, public ::testing::WithParamInterface<ExtCase>
{
};

// The extension names the signed-in teacher or parent (never the child): "id" always as text, "type"
// always as a number, whatever the stored records hold.
TEST_P(ChatSendHelperExtTest, NamesTheSignedInUser)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"id", 2002}, {"name", "陈志强"}, {"updateTime", 1735862400000LL}},
                       QVDefaultsKeys::kCurrentTeacherInfoKey);
    defaults.setObject(QVariantMap{{"id", "3001"}, {"name", "张伟"}, {"updateTime", "1740873600000"}},
                       QVDefaultsKeys::kCurrentParentsInfoKey);
    defaults.setObject(QVariantMap{{"id", 4001}, {"name", "张子涵"}}, QVDefaultsKeys::kCurrentStudentInfoKey);
    defaults.setInteger(GetParam().userType, QVDefaultsKeys::kCurrentUserTypeKey);

    const QVariantMap ext = ChatSendHelper::extUsedInSend();
    EXPECT_EQ(ext, GetParam().ext);
    EXPECT_EQ(ext.value("id").typeId(), QMetaType::QString);
    EXPECT_EQ(ext.value("type").typeId(), QMetaType::Int);
}

INSTANTIATE_TEST_SUITE_P(
    Users, ChatSendHelperExtTest,
    ::testing::Values(
        ExtCase{
            "teacher", 0, {{"name", "陈志强"}, {"id", "2002"}, {"type", 0}, {"updateTime", "1735862400000"}}},
        ExtCase{
            "parent", 1, {{"name", "张伟"}, {"id", "3001"}, {"type", 1}, {"updateTime", "1740873600000"}}}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
