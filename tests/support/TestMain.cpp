// The test main of the screens, widgets and the app: a QApplication (offscreen unless told otherwise)
// around GoogleTest, and a message handler that turns every unexpected Qt warning into a test failure.
// Each fresh app home also reads the app's configuration again.
#include <unistd.h>

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "support/AppHomeFixture.h"
#include "support/TestRun.h"

int main(int argc, char **argv)
{
    support::prepareTestProcess();
    // Web views run headless without a GPU; as root Chromium's sandbox refuses to start at all.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No GL context shared with the web engine is asked for before the application exists: the app
    // asks for none either, and its web views load the engine into the running application.
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    support::AppHomeFixture::addFreshHomeStep(&QVConfigrationTool::reload);
    // Views land at once in tests; a test that checks an animation switches them on for itself.
    platform::ui::Animation::setEnabled(false);
    // Screens are tested as on a phone, whose keyboard rises under a focused input; a test of the
    // desktop, where none rises, takes the stand-in away for itself.
    platform::ui::Keyboard::setStandInHeight(platform::ui::Keyboard::kHeight);
    return support::runAllTests();
}
