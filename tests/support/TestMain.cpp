// The test main: a QApplication (offscreen unless told otherwise) around GoogleTest, and a message
// handler that turns every unexpected Qt warning into a test failure.
#include <cstdlib>
#include <ctime>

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
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qindra-tests"));
    support::installWarningHandler();
    // Views land at once in tests; a test that checks an animation switches them on for itself.
    platform::ui::Animation::setEnabled(false);
    return RUN_ALL_TESTS();
}
