// The install share of the install and about pages: which service each row of its sheet reaches.
#include <memory>

#include <QImage>

#include <gtest/gtest.h>

#include "account/QVInstallShare.h"
#include "platform/services/RecordingShareKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "widgets/ZRActionSheet.h"

namespace {

using scenario_cases::PrintTo;

struct InstallTargetCase
{
    const char *scenario;
    int row;
    const char *title;
    const char *connector;
};

class QVInstallShareTest : public ::testing::TestWithParam<InstallTargetCase>
{
protected:
    void SetUp() override
    {
        auto kit = std::make_unique<platform::RecordingShareKit>();
        m_kit = kit.get();
        platform::ShareKit::setInstance(std::move(kit));
        m_window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        m_window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        m_window.reset();
        support::pumpEvents();
        platform::ShareKit::setInstance(nullptr);
    }

    platform::RecordingShareKit *m_kit = nullptr; // owned by ShareKit
    std::unique_ptr<platform::ui::Window> m_window;
};

// Each row of the sheet goes to the service its title names: "微信朋友圈" used to reach WeChat's
// favourites, so a parent sharing the app to their moments saved it for themselves instead. The
// outcome is shown as a tip, and the console hears of it only where "qindra.share" is asked for.
TEST_P(QVInstallShareTest, EachRowReachesTheServiceItNames)
{
    const InstallTargetCase &c = GetParam();
    QImage qrCode(40, 40, QImage::Format_RGB32);
    qrCode.fill(Qt::black);
    QVInstallShare::shareInstallCodeView(qrCode);
    const QList<ZRActionSheet *> sheets = m_window->findChildren<ZRActionSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    const QList<platform::ui::Button *> rows = sheets.first()->rowButtons();
    ASSERT_EQ(rows.size(), 4); // the three services and 取消
    EXPECT_EQ(rows.at(c.row)->currentTitle(), QString::fromUtf8(c.title));

    m_kit->setShareAnswer(
        QString::fromLatin1(c.connector),
        platform::ShareResult::failure(platform::ShareResult::NotInstalled, QStringLiteral("not installed")));
    const support::LogCapture log;
    sheets.first()->buttonPressed(rows.at(c.row));
    support::pumpEvents();
    EXPECT_EQ(log.text(), QString());
    ASSERT_EQ(m_kit->shares().size(), 1);
    EXPECT_EQ(m_kit->shares().first().connector, QString::fromLatin1(c.connector));
    EXPECT_FALSE(m_kit->shares().first().content.image.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, QVInstallShareTest,
    ::testing::Values(InstallTargetCase{"WeChat chat", 0, "微信好友", platform::ShareKit::kWeChatSession},
                      InstallTargetCase{"WeChat moments", 1, "微信朋友圈",
                                        platform::ShareKit::kWeChatTimeline},
                      InstallTargetCase{"Sina Weibo", 2, "新浪微博", platform::ShareKit::kSinaWeibo}));

// A sheet's 取消 reaches no service, and nothing is offered before the QR picture has loaded.
TEST(QVInstallShareCancelTest, CancelAndAMissingPictureShareNothing)
{
    auto kit = std::make_unique<platform::RecordingShareKit>();
    platform::RecordingShareKit *recorded = kit.get();
    platform::ShareKit::setInstance(std::move(kit));
    auto window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
    window->makeKeyAndVisible();

    QVInstallShare::shareInstallCodeView(QImage());
    EXPECT_TRUE(window->findChildren<ZRActionSheet *>().isEmpty());

    QImage qrCode(40, 40, QImage::Format_RGB32);
    qrCode.fill(Qt::black);
    QVInstallShare::shareInstallCodeView(qrCode);
    const QList<ZRActionSheet *> sheets = window->findChildren<ZRActionSheet *>();
    ASSERT_EQ(sheets.size(), 1);
    sheets.first()->buttonPressed(sheets.first()->rowButtons().last());
    support::pumpEvents();
    EXPECT_TRUE(recorded->shares().isEmpty());

    window.reset();
    support::pumpEvents();
    platform::ShareKit::setInstance(nullptr);
}

} // namespace
