// The test main: a QApplication (offscreen unless told otherwise) around GoogleTest, and a message
// handler that turns every unexpected Qt warning into a test failure.
#include <cstdlib>
#include <ctime>

#include <unistd.h>

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "support/ExpectedWarnings.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QINDRA_TESTING", "1");
    // Tests that read local days run in a fixed zone and the C locale unless a test says otherwise.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Asia/Shanghai");
    tzset();
    // Web views run headless without a GPU; as root Chromium's sandbox refuses to start at all.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs this before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qindra-tests"));
    support::installWarningHandler();
    // Views land at once in tests; a test that checks an animation switches them on for itself.
    platform::ui::Animation::setEnabled(false);
    return RUN_ALL_TESTS();
}
