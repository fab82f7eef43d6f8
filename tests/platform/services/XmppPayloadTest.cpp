#include <gtest/gtest.h>

#include "platform/services/XmppPayload.h"
#include "support/CasePrinters.h"

using platform::ImMessage;
using platform::ImMessageBody;
using platform::XmppPayload;

namespace {

// What a peer writes is taken back as it was written: every kind of body with the fields that kind
// uses, and the extension the app's screens read (names, ids, flags).
TEST(XmppPayloadTest, WhatIsSentIsWhatArrives)
{
    ImMessage sent;
    ImMessageBody picture;
    picture.type = ImMessageBody::Image;
    picture.displayName = "作业.jpg";
    picture.remotePath = "https://files.example/a.jpg";
    picture.thumbnailRemotePath = "https://files.example/a-thumb.jpg";
    picture.width = 640;
    picture.height = 480;
    picture.fileLength = 5'000'000'000;
    ImMessageBody voice;
    voice.type = ImMessageBody::Voice;
    voice.duration = 12;
    ImMessageBody place;
    place.type = ImMessageBody::Location;
    place.latitude = 39.9042;
    place.longitude = -116.4074;
    place.address = "北京";
    sent.bodies = {ImMessageBody::textBody("今天放学早"), picture, voice, place};
    sent.ext = {{"name", "王丽"}, {"id", 1001}, {"isPlayed", true}};

    ImMessage arrived;
    ASSERT_TRUE(XmppPayload::decode(XmppPayload::encode(sent), arrived));
    ASSERT_EQ(arrived.bodies.size(), 4);
    EXPECT_EQ(arrived.bodies[0].text, "今天放学早");
    EXPECT_EQ(arrived.bodies[1].type, ImMessageBody::Image);
    EXPECT_EQ(arrived.bodies[1].displayName, picture.displayName);
    EXPECT_EQ(arrived.bodies[1].remotePath, picture.remotePath);
    EXPECT_EQ(arrived.bodies[1].thumbnailRemotePath, picture.thumbnailRemotePath);
    EXPECT_EQ(arrived.bodies[1].width, 640);
    EXPECT_EQ(arrived.bodies[1].height, 480);
    EXPECT_EQ(arrived.bodies[1].fileLength, picture.fileLength) << "a size past 32 bits was cut";
    EXPECT_EQ(arrived.bodies[2].duration, 12);
    EXPECT_DOUBLE_EQ(arrived.bodies[3].latitude, 39.9042);
    EXPECT_DOUBLE_EQ(arrived.bodies[3].longitude, -116.4074);
    EXPECT_EQ(arrived.bodies[3].address, "北京");
    EXPECT_EQ(arrived.ext.value("name").toString(), "王丽");
    EXPECT_EQ(arrived.ext.value("id").toInt(), 1001);
    EXPECT_TRUE(arrived.ext.value("isPlayed").toBool());
}

struct HostileCase
{
    const char *name;
    QString json;
    bool usable;
    int bodies; // kept
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

class XmppPayloadHostileTest : public ::testing::TestWithParam<HostileCase>
{
};

// A peer's payload is outside input: what the app has no use for is dropped (a place without both
// coordinates among it: 0 is a coordinate, a missing one is not), and a payload with no usable body
// says so, so the client refuses the message.
TEST_P(XmppPayloadHostileTest, KeepsOnlyWhatMakesSense)
{
    const HostileCase &c = GetParam();
    ImMessage message;
    EXPECT_EQ(XmppPayload::decode(c.json, message), c.usable);
    ASSERT_EQ(message.bodies.size(), c.bodies);
    for (const ImMessageBody &body : message.bodies) {
        EXPECT_GE(body.type, ImMessageBody::Text);
        EXPECT_LE(body.type, ImMessageBody::Command);
        EXPECT_GE(body.width, 0);
        EXPECT_GE(body.height, 0);
        EXPECT_GE(body.fileLength, 0);
        EXPECT_GE(body.duration, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmppPayloadHostileTest,
    ::testing::Values(
        HostileCase{"NotJson", "hello", false, 0}, HostileCase{"JsonArray", "[1,2]", false, 0},
        HostileCase{"NoBodies", R"({"ext":{"a":1}})", false, 0},
        HostileCase{"UnknownKindsDropped", R"({"bodies":[{"type":0},{"type":7},{"type":"1"},{"type":1}]})",
                    true, 1},
        HostileCase{"NegativeNumbersClamped",
                    R"({"bodies":[{"type":2,"width":-5,"height":-1,"fileLength":-9,"duration":-3}]})", true,
                    1},
        HostileCase{"BodyNotAnObject", R"({"bodies":["text",null,{"type":1,"text":"x"}]})", true, 1},
        HostileCase{
            "PlaceWithoutCoordinates",
            R"({"bodies":[{"type":4,"address":"北京"},{"type":4,"latitude":39.9,"longitude":"116"}]})", false,
            0},
        HostileCase{"PlaceAtZeroZero", R"({"bodies":[{"type":4,"latitude":0,"longitude":0}]})", true, 1},
        HostileCase{"TooLarge",
                    QString(R"({"bodies":[{"type":1,"text":"%1"}]})").arg(QString(64 * 1024, 'a')), false,
                    0}),
    [](const auto &info) { return std::string(info.param.name); });

// A file length no file has reads as unknown, also one past what 64 bits hold (converting that is
// undefined).
TEST(XmppPayloadTest, ImpossibleFileLengthsReadAsUnknown)
{
    const QList<QPair<QString, qint64>> cases{
        {"2048", 2048}, {"1e18", 0}, {"12e45", 0}, {"-1e300", 0}, {"\"7\"", 0}};
    for (const auto &[length, expected] : cases) {
        ImMessage message;
        ASSERT_TRUE(
            XmppPayload::decode(QString(R"({"bodies":[{"type":2,"fileLength":%1}]})").arg(length), message))
            << length.toStdString();
        EXPECT_EQ(message.bodies.first().fileLength, expected) << length.toStdString();
    }
}

} // namespace
