#include <gtest/gtest.h>

#include "platform/services/XmppPushPayload.h"
#include "support/CasePrinters.h"

using platform::XmppPushPayload;

namespace {

// A payload of exactly `chars` characters: the alert is padded to make it so.
QString payloadOfLength(qsizetype chars)
{
    const QString start = QStringLiteral("{\"module\":\"notice\",\"id\":7,\"aps\":{\"alert\":\"");
    const QString end = QStringLiteral("\"}}");
    return start + QString(chars - start.size() - end.size(), QLatin1Char('x')) + end;
}

struct PushPayloadCase
{
    const char *name;
    QString text;
    QVariantMap payload;
};

void PrintTo(const PushPayloadCase &c, std::ostream *os)
{
    *os << c.name;
}

class XmppPushPayloadTest : public ::testing::TestWithParam<PushPayloadCase>
{
};

} // namespace

// The payload the app routes on comes only from a JSON object of bounded length; anything else is no
// push at all (empty), so that neither a banner nor a screen comes of it.
TEST_P(XmppPushPayloadTest, DecodesOnlyBoundedObjects)
{
    const PushPayloadCase &c = GetParam();
    EXPECT_EQ(XmppPushPayload::decode(c.text), c.payload);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XmppPushPayloadTest,
    ::testing::Values(
        PushPayloadCase{
            "Notice",
            QStringLiteral("{\"module\":\"broadcast\",\"id\":12,\"aps\":{\"alert\":\"班级通知：带水杯\"}}"),
            {{"module", "broadcast"},
             {"id", 12},
             {"aps", QVariantMap{{"alert", QStringLiteral("班级通知：带水杯")}}}}},
        PushPayloadCase{"AtTheLimit",
                        payloadOfLength(XmppPushPayload::kMaxChars),
                        {{"module", "notice"},
                         {"id", 7},
                         {"aps", QVariantMap{{"alert", QString(XmppPushPayload::kMaxChars - 45, 'x')}}}}},
        PushPayloadCase{"PastTheLimit", payloadOfLength(XmppPushPayload::kMaxChars + 1), {}},
        PushPayloadCase{"Empty", {}, {}}, PushPayloadCase{"EmptyObject", QStringLiteral("{}"), {}},
        PushPayloadCase{"Array", QStringLiteral("[{\"module\":\"notice\"}]"), {}},
        PushPayloadCase{"CutShort", QStringLiteral("{\"module\":\"notice\",\"id\":"), {}},
        PushPayloadCase{"NotJson", QStringLiteral("module=notice&id=7"), {}}),
    [](const auto &info) { return std::string(info.param.name); });
