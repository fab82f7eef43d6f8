#include <memory>
#include <ostream>

#include <QDesktopServices>
#include <QTest>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "widgets/QVWebLinkPolicy.h"

using platform::ui::AlertView;
using platform::ui::WebView;
using platform::ui::Window;

namespace {

// A key window for the alerts, and an opener that records instead of launching anything.
class WebLinkPolicyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>();
        window->makeKeyAndVisible();
        QVWebLinkPolicy::setOpener([this](const QUrl &url) {
            opened << url;
            return openerAnswer;
        });
    }
    void TearDown() override
    {
        QVWebLinkPolicy::setOpener({});
        window.reset();
        support::pumpEvents();
    }

    AlertView *shownAlert() const
    {
        const QList<AlertView *> visible = AlertView::visibleAlerts();
        return visible.isEmpty() ? nullptr : visible.first();
    }

    std::unique_ptr<Window> window;
    QList<QUrl> opened;
    bool openerAnswer = true;
};

struct WebLinkPolicyAnswerCase
{
    const char *scenario;
    QString button;
    bool openerAnswer;
    QList<QUrl> opened;
    QString followUpTitle;
};

void PrintTo(const WebLinkPolicyAnswerCase &c, std::ostream *out)
{
    *out << c.scenario;
}

class WebLinkAnswerTest : public WebLinkPolicyTest,
                          public ::testing::WithParamInterface<WebLinkPolicyAnswerCase>
{
};

} // namespace

// The user is asked before a phone or mail link leaves the app: "打开" hands the address to the system
// once, "取消" hands nothing, and an address nothing could open is reported rather than dropped in
// silence. An opener called without asking, or twice, shows here.
TEST_P(WebLinkAnswerTest, OpensOnlyAfterTheUserSaysYes)
{
    const WebLinkPolicyAnswerCase &c = GetParam();
    openerAnswer = c.openerAnswer;
    const QUrl phone(QStringLiteral("tel:0571-88886666"));
    AlertView *alert = QVWebLinkPolicy::confirmAndOpen(phone);
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(shownAlert(), alert);
    EXPECT_EQ(alert->title(), "是否打开此链接？");
    EXPECT_EQ(alert->message(), "tel:0571-88886666");
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_TRUE(opened.isEmpty()) << "nothing opens before the answer";

    const int index = alert->buttonTitleAtIndex(0) == c.button ? 0 : 1;
    ASSERT_EQ(alert->buttonTitleAtIndex(index), c.button);
    alert->clickButtonAtIndex(index);
    support::pumpEvents();
    EXPECT_EQ(opened, c.opened);
    AlertView *next = shownAlert();
    if (c.followUpTitle.isEmpty()) {
        EXPECT_EQ(next, nullptr);
    } else {
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->title(), c.followUpTitle);
        EXPECT_EQ(next->buttonTitleAtIndex(0), "确定");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WebLinkAnswerTest,
    ::testing::Values(
        WebLinkPolicyAnswerCase{"open", "打开", true, {QUrl("tel:0571-88886666")}, {}},
        WebLinkPolicyAnswerCase{"cancel", "取消", true, {}, {}},
        WebLinkPolicyAnswerCase{
            "nothing can open it", "打开", false, {QUrl("tel:0571-88886666")}, "无法打开此链接"}),
    [](const ::testing::TestParamInfo<WebLinkPolicyAnswerCase> &info) {
        return "Case" + std::to_string(info.index);
    });

// An empty or broken address is not worth a question.
TEST_F(WebLinkPolicyTest, DoesNotAskAboutInvalidAddresses)
{
    EXPECT_EQ(QVWebLinkPolicy::confirmAndOpen(QUrl()), nullptr);
    EXPECT_EQ(QVWebLinkPolicy::confirmAndOpen(QUrl(QStringLiteral("http://[::1"))), nullptr);
    EXPECT_EQ(shownAlert(), nullptr);
}

// In a real page: a tapped mail link of a web view with the policy installed is asked about and not
// loaded in the page, a web link is followed inside; nothing reaches the desktop without the answer.
TEST_F(WebLinkPolicyTest, WebViewAsksBeforeHandingOtherSchemesOut)
{
    auto view = std::make_unique<WebView>(QRectF(0, 0, 320, 480));
    QVWebLinkPolicy::install(view.get());
    view->show();
    int finished = 0;
    view->setLoadFinishedHandler([&](bool) { ++finished; });
    view->loadHtmlString(QStringLiteral("<a id=\"mail\" style=\"display:block;height:60px\" "
                                        "href=\"mailto:office@example.org\">写信</a>"),
                         QUrl(QStringLiteral("http://127.0.0.1:9/")));
    ASSERT_TRUE(support::pumpUntil([&] { return finished == 1; }, 30000));
    const QUrl page = view->url();

    // Where the link is, as the page lays it out.
    QVariantList centre;
    view->evaluateJavaScript(
        QStringLiteral("(() => { const r = document.getElementById('mail')"
                       ".getBoundingClientRect(); return [r.left + 20, r.top + 20]; })()"),
        [&](const QVariant &result) { centre = result.toList(); });
    ASSERT_TRUE(support::pumpUntil([&] { return centre.size() == 2; }, 10000));
    QWidget *input = view->inputWidget();
    ASSERT_NE(input, nullptr);
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    ASSERT_TRUE(support::pumpUntil([&] { return shownAlert() != nullptr; }, 10000));
    EXPECT_EQ(shownAlert()->message(), "mailto:office@example.org");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(view->url(), page);
    shownAlert()->clickButtonAtIndex(shownAlert()->firstOtherButtonIndex());
    EXPECT_EQ(opened, QList<QUrl>{QUrl("mailto:office@example.org")});
}
