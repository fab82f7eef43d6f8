// The video call screen's layout on the two phone sizes: what the user reads or taps keeps clear of
// everything else, with the panels shown and after a tap hid them.
#include <memory>
#include <ostream>

#include <QList>
#include <QPair>
#include <QRectF>

#include <gtest/gtest.h>

#include "ChatSideFixture.h"
#include "app/QVAppWiring.h"
#include "chatViews/CallViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ManualFrontCamera.h"
#include "platform/services/ImCallSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/CallVideoView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/AppHomeFixture.h"
#include "support/ServiceDoubles.h"

static void callViewLayoutInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::ImCallSession;

struct CallLayoutCase
{
    QSizeF screen;
    bool panelsHidden;
};

void PrintTo(const CallLayoutCase &layout, std::ostream *out)
{
    *out << layout.screen.width() << "x" << layout.screen.height()
         << (layout.panelsHidden ? " panels hidden" : " panels shown");
}

class CallViewLayoutTest : public support::AppHomeFixture,
                           public ::testing::WithParamInterface<CallLayoutCase>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        callViewLayoutInitResources();
        QVAppWiring::install();
        doubles = std::make_unique<support::ServiceDoubles>();
        platform::media::FrontCamera::setInstance(std::make_unique<platform::media::ManualFrontCamera>());
        platform::UserDefaults::standardUserDefaults().setBool(
            true, QLatin1String(CallViewController::kShowCallInfoKey));
    }
    void TearDown() override
    {
        screens.reset();
        platform::media::FrontCamera::setInstance(nullptr);
        doubles.reset();
        AppHomeFixture::TearDown();
    }

    // A connected video call with the figures on, on a screen of the case's size.
    CallViewController *connectedVideoCall()
    {
        screens = std::make_unique<chatside::ScreenWindow>(GetParam().screen);
        ImCallSession session;
        session.sessionId = QStringLiteral("layout-call");
        session.sessionChatter = QStringLiteral("2002");
        session.type = ImCallSession::Video;
        auto *call = new CallViewController(session, true);
        screens->push(call);
        session.status = ImCallSession::Connected;
        session.connectionType = ImCallSession::Direct;
        call->callSessionStatusChanged(session, 0, std::nullopt);
        return call;
    }

    std::unique_ptr<support::ServiceDoubles> doubles;
    std::unique_ptr<chatside::ScreenWindow> screens;
};

// The parts on show, named, in the screen view's points.
QList<QPair<QString, QRectF>> shownCallParts(CallViewController *call)
{
    QWidget *root = call->view();
    QList<QPair<QString, QRectF>> parts;
    const auto add = [&](const QString &name, QWidget *part) {
        if (part && part->isVisibleTo(root))
            parts << qMakePair(name, QRectF(part->mapTo(root, QPoint(0, 0)), QSizeF(part->size())));
    };
    add("status", call->statusLabel());
    add("time", call->timeLabel());
    add("photo", call->headerImageView());
    add("name", call->nameLabel());
    add("silence", call->silenceButton());
    add("silence caption", call->silenceLabel());
    add("speaker", call->speakerOutButton());
    add("speaker caption", call->speakerOutLabel());
    add("hang up", call->hangupButton());
    add("camera preview", call->smallView());
    add("figures", call->propertyView());
    const QRectF picture = call->openGLView()->pictureRect();
    parts << qMakePair(QStringLiteral("no-video picture"),
                       picture.translated(call->openGLView()->mapTo(root, QPoint(0, 0))));
    return parts;
}

// A short screen put the figures across the "no video" picture, and the running time and the name ran
// under the camera preview in the corner; each pair of shown parts is checked for a shared area, and
// every part for lying on the screen.
TEST_P(CallViewLayoutTest, ShownPartsDoNotOverlap)
{
    CallViewController *call = connectedVideoCall();
    ASSERT_NE(call->openGLView(), nullptr);
    ASSERT_FALSE(call->propertyView()->isHidden()) << "the figures are off";
    if (GetParam().panelsHidden)
        call->viewTapAction();

    const QList<QPair<QString, QRectF>> parts = shownCallParts(call);
    ASSERT_EQ(parts.size(), GetParam().panelsHidden ? 3 : 12);
    const QRectF screen(QPointF(0, 0), GetParam().screen);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(screen.contains(parts[i].second)) << parts[i].first.toStdString() << " leaves the screen";
        for (qsizetype j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                << parts[i].first.toStdString() << " overlaps " << parts[j].first.toStdString();
    }
}

// The status bar over the dark call screen reads in white: in black its clock and battery were lost
// on the teal.
TEST_P(CallViewLayoutTest, StatusBarReadsLightOverTheCall)
{
    connectedVideoCall();
    support::pumpEvents();
    EXPECT_EQ(screens->window->statusBarStyle(), platform::ui::ViewController::StatusBarStyle::LightContent);
}

INSTANTIATE_TEST_SUITE_P(Phones, CallViewLayoutTest,
                         ::testing::Values(CallLayoutCase{{320, 568}, false},
                                           CallLayoutCase{{320, 568}, true},
                                           CallLayoutCase{{375, 667}, false},
                                           CallLayoutCase{{375, 667}, true}));

} // namespace
