// The rule every screen that changes data applies to the server's answer.
#include <optional>

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "platform/foundation/Clock.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using platform::HttpError;

const QString kFallback = QStringLiteral("操作失败");

struct ChangeAnswerCase
{
    const char *name;
    const char *json;                  // the answer as the server sends it; nullptr: plain text
    std::optional<const char *> shown; // the text shown, when the answer refuses
};

void PrintTo(const ChangeAnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

QVariant treeOf(const char *json)
{
    if (!json)
        return QStringLiteral("ok");
    return QJsonDocument::fromJson(json).toVariant();
}

class QVChangeAnswerCases : public ::testing::TestWithParam<ChangeAnswerCase>
{
};

// Only a map that says "success" false refuses; a refusal without a message of its own shows the
// operation's failure text rather than an empty notice. Would catch any answer taken as refusal
// (a list, a map without "success", a null turned into "" by the client) or a refusal taken as
// success.
TEST_P(QVChangeAnswerCases, RefusesOnlyWhenSuccessIsFalse)
{
    const ChangeAnswerCase &c = GetParam();
    const QVariant answer = treeOf(c.json);
    EXPECT_EQ(QVChangeAnswer::isRefusal(answer), c.shown.has_value());
    const std::optional<QString> shown = QVChangeAnswer::refusalMessage(answer, kFallback);
    ASSERT_EQ(shown.has_value(), c.shown.has_value());
    if (shown) {
        EXPECT_EQ(*shown, QString::fromUtf8(*c.shown));
    }

    // The same answer as the body of a refused request reads alike.
    const HttpError error = HttpError::make(HttpError::HttpStatus, 403, c.json ? QByteArray(c.json) : "ok");
    EXPECT_EQ(QVChangeAnswer::refusalMessage(error, kFallback), shown);
    EXPECT_EQ(QVChangeAnswer::failureText(error, kFallback), shown.value_or(kFallback));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QVChangeAnswerCases,
    ::testing::Values(
        ChangeAnswerCase{"RefusedWithMessage", R"({"success":false,"message":"只有管理员可以发布"})",
                         "只有管理员可以发布"},
        ChangeAnswerCase{"RefusedAsText", R"({"success":"false","message":"已经审核过了"})", "已经审核过了"},
        ChangeAnswerCase{"RefusedWithoutMessage", R"({"success":false})", "操作失败"},
        ChangeAnswerCase{"RefusedWithBlankMessage", R"({"success":false,"message":"  "})", "操作失败"},
        ChangeAnswerCase{"RefusedWithNumberMessage", R"({"success":false,"message":12})", "操作失败"},
        ChangeAnswerCase{"Accepted", R"({"success":true,"message":"ok"})", std::nullopt},
        ChangeAnswerCase{"RecordWithoutSuccess", R"({"id":7,"message":"x"})", std::nullopt},
        ChangeAnswerCase{"NullSuccess", R"({"success":null})", std::nullopt},
        ChangeAnswerCase{"ZeroIsNotFalse", R"({"success":0})", std::nullopt},
        ChangeAnswerCase{"List", R"([{"success":false}])", std::nullopt},
        ChangeAnswerCase{"PlainText", nullptr, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// A failure without a body of the server's (no connection, a time-out) keeps the operation's text.
TEST(QVChangeAnswerFailures, WithoutAnswerShowTheOperationsText)
{
    const HttpError timedOut = HttpError::make(HttpError::TimedOut);
    EXPECT_FALSE(QVChangeAnswer::refusalMessage(timedOut, kFallback).has_value());
    EXPECT_EQ(QVChangeAnswer::failureText(timedOut, kFallback), kFallback);
    const HttpError page = HttpError::make(HttpError::HttpStatus, 500, "<html>error</html>");
    EXPECT_EQ(QVChangeAnswer::failureText(page, kFallback), kFallback);
}

class QVChangeAnswerSimTest : public support::SimServerFixture
{
protected:
    struct Outcome
    {
        bool done = false;
        std::optional<QVariant> answer;
        std::optional<HttpError> error;
    };

    Outcome post(const QString &path)
    {
        Outcome outcome;
        HSHttpClient client;
        client.httpResqustSessionWithUrlString(
            path, QStringLiteral("POST"), {{QStringLiteral("xx"), QStringLiteral("xx")}},
            [&](const QVariant &answer) {
                outcome.answer = answer;
                outcome.done = true;
            },
            [&](const HttpError &error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(support::pumpUntil([&] { return outcome.done; }));
        return outcome;
    }
};

// The server's refusal comes with a refusal status, so it reaches the failure block; its message
// is still what the user reads. A refusal with a success status reaches the success block and
// reads the same. Would catch a refusal status shown as the generic network failure.
TEST_F(QVChangeAnswerSimTest, RefusalsReadTheSameWhicheverBlockTheyReach)
{
    simServer().addRoute(
        QStringLiteral("POST"), sim::kSchoolRoot + QStringLiteral("rest/refused"),
        [](const sim::SimRequest &) { return sim::SimResponse::refusal(QStringLiteral("无权操作")); },
        sim::SimAccess::Public);
    simServer().addRoute(
        QStringLiteral("POST"), sim::kSchoolRoot + QStringLiteral("rest/refusedOk"),
        [](const sim::SimRequest &) { return sim::SimResponse::refusal(QStringLiteral("已经存在"), 200); },
        sim::SimAccess::Public);

    const Outcome refused = post(QStringLiteral("rest/refused"));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->httpStatus, 403);
    EXPECT_EQ(QVChangeAnswer::failureText(*refused.error, kFallback), QStringLiteral("无权操作"));

    const Outcome refusedOk = post(QStringLiteral("rest/refusedOk"));
    ASSERT_TRUE(refusedOk.answer.has_value());
    EXPECT_EQ(QVChangeAnswer::refusalMessage(*refusedOk.answer, kFallback), QStringLiteral("已经存在"));
}

// Records the server creates carry the app's manual time, so tests can tell "today" from earlier.
// Would catch the in-process server stamping records with the machine's real time.
TEST_F(QVChangeAnswerSimTest, ServerClockFollowsTheAppsManualClock)
{
    EXPECT_EQ(simServer().now(), platform::Clock::now());
    advance(36LL * 3600 * 1000);
    EXPECT_EQ(simServer().nowMSecs(), platform::Clock::nowMSecsSinceEpoch());
    EXPECT_EQ(simServer().now().date(), QDate(2026, 3, 16));
}

} // namespace
