// The test main of the app's widget-free code: as the platform's (a QGuiApplication, no widgets), and
// each fresh app home also reads the app's configuration again.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "support/AppHomeFixture.h"
#include "support/TestRun.h"

int main(int argc, char **argv)
{
    support::prepareTestProcess();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    support::AppHomeFixture::addFreshHomeStep(&QVConfigrationTool::reload);
    return support::runAllTests();
}
