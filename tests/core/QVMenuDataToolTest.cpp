#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVMenuDataTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpQueue.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "support/TestServerFixture.h"

using support::RecordedRequest;
using support::TestHttpServer;
using support::TestResponse;

namespace {
class QVMenuDataToolTest : public support::TestServerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(support::TestServerFixture::SetUp());
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->address());
        platform::UserDefaults::standardUserDefaults().setString(
            QStringLiteral("S-9"), QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
        tool = std::make_unique<QVMenuDataTool>();
    }
    void TearDown() override
    {
        tool.reset();
        support::TestServerFixture::TearDown();
    }

    QVMenuDataTool::ResponseBlock record()
    {
        return [this](const QVariantList &menu) {
            ++calls;
            last = menu;
        };
    }

    std::unique_ptr<QVMenuDataTool> tool;
    int calls = 0;
    QVariantList last;
};

struct MenuAnswerCase
{
    const char *name;
    TestResponse response;
    int calls;
    int entries;
};

void PrintTo(const MenuAnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVMenuDataToolAnswerTest : public QVMenuDataToolTest,
                                 public ::testing::WithParamInterface<MenuAnswerCase>
{
};
} // namespace

// Only a list answer reaches the block (an empty list too, so a server that removes every entry
// empties the menu); a dictionary, a text, garbage, an error status or a broken connection leave the
// screen's menu as it was.
TEST_P(QVMenuDataToolAnswerTest, OnlyListsReachTheBlock)
{
    server->setResponse(QStringLiteral("/brell_spring/rest/userMenu"), GetParam().response);
    tool->getMenuDataWithParameter({{"type", "school"}, {"version", "1.0"}}, record());
    // The request's end is what would call the block: a dropped connection is tried again once by the
    // network stack first, hence "at least" one request.
    QINDRA_PUMP_UNTIL(server->requestCount() >= 1 && platform::HttpQueue::shared().requestCount() == 0);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(last.size(), GetParam().entries);
}

namespace {
TestResponse dropped()
{
    TestResponse response;
    response.closeWithoutAnswer = true;
    return response;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Cases, QVMenuDataToolAnswerTest,
    ::testing::Values(
        MenuAnswerCase{"List", TestResponse::json("[{\"id\":1,\"name\":\"通知\",\"tag\":3},{\"id\":2}]"), 1,
                       2},
        MenuAnswerCase{"EmptyList", TestResponse::json("[]"), 1, 0},
        MenuAnswerCase{"Dictionary", TestResponse::json("{\"msg\":\"no menu\"}"), 0, 0},
        MenuAnswerCase{"Text", TestResponse::text("ok"), 0, 0},
        MenuAnswerCase{"Garbage", TestResponse::json("[{\"id\":"), 0, 0},
        MenuAnswerCase{"ServerError", TestResponse::json("[]", 500), 0, 0},
        MenuAnswerCase{"ConnectionDropped", dropped(), 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Two loads started quickly on one tool: only the second answer reaches the block, even when the
// first answer comes after it.
TEST_F(QVMenuDataToolTest, OnlyTheLatestRequestAnswers)
{
    server->setHandler(QStringLiteral("/brell_spring/rest/userMenu"), [](const RecordedRequest &request) {
        const bool first =
            request.queryValues(QStringLiteral("type")) == QStringList{QStringLiteral("school")};
        TestResponse response = TestResponse::json(first ? "[{\"id\":1}]" : "[{\"id\":2},{\"id\":3}]");
        response.hold = first;
        return response;
    });
    tool->getMenuDataWithParameter({{"type", "school"}, {"version", "1.0"}}, record());
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    tool->getMenuDataWithParameter({{"type", "classes"}, {"version", "1.0"}}, record());
    QINDRA_PUMP_UNTIL(calls == 1);
    // The first request was stopped: its connection is closed, so its answer can come no more.
    QINDRA_PUMP_UNTIL(server->heldCount() == 0);
    server->releaseHeld();
    support::pumpEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(last.size(), 2);
}

// The school and class menus go to "rest/userMenu" on the school root, the bureau menu and a module's
// sub-menu to "rest/menu/data" on the bureau root, each with the caller's parameters as the query
// and the session cookie.
TEST_F(QVMenuDataToolTest, MenuKindsReachTheirResources)
{
    server->setDefaultResponse(TestResponse::json("[]"));
    tool->getMenuDataWithParameter({{"type", "classes"}, {"version", "2.1"}}, record());
    QINDRA_PUMP_UNTIL(calls == 1);
    tool->getEdcMenuDataWithParameter({{"educationId", 44}, {"version", "2.1"}}, record());
    QINDRA_PUMP_UNTIL(calls == 2);
    tool->getEdcMenuDataWithParameter({{"educationId", 44}, {"parentId", 7}, {"version", "2.1"}}, record());
    QINDRA_PUMP_UNTIL(calls == 3);
    const QList<RecordedRequest> &seen = server->requests();
    EXPECT_EQ(seen[0].path, QStringLiteral("/brell_spring/rest/userMenu"));
    EXPECT_EQ(seen[0].rawQuery, "type=classes&version=2.1");
    EXPECT_EQ(seen[1].path, QStringLiteral("/brell_spring_education/rest/menu/data"));
    EXPECT_EQ(seen[1].rawQuery, "educationId=44&version=2.1");
    EXPECT_EQ(seen[2].rawQuery, "educationId=44&parentId=7&version=2.1");
    for (const RecordedRequest &request : seen) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_TRUE(request.header("Cookie").startsWith("rsessionid=S-9; code="));
    }
}
