#include "support/TestRun.h"

#include <ctime>

#include <QByteArray>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "platform/net/LoopbackGuard.h"
#include "support/ExpectedWarnings.h"

namespace support {

void prepareTestProcess()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QINDRA_TESTING", "1");
    // Nothing a test runs (nor the programs it starts) reaches beyond loopback: a connection to another
    // host is refused before it is looked up, and its warning fails the test.
    qputenv(platform::LoopbackGuard::kVariable, "1");
    // Tests that read local days run in a fixed zone and the C locale unless a test says otherwise.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", "Asia/Shanghai");
    tzset();
}

int runAllTests()
{
    QCoreApplication::setApplicationName(QStringLiteral("qindra-tests"));
    installWarningHandler();
    return RUN_ALL_TESTS();
}

} // namespace support
