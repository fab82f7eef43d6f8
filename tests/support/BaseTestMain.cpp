// The test main of the widget-free platform layer: a QGuiApplication (offscreen unless told otherwise)
// around GoogleTest, with unexpected Qt warnings failing the test.
#include <QGuiApplication>

#include <gtest/gtest.h>

#include "support/TestRun.h"

int main(int argc, char **argv)
{
    support::prepareTestProcess();
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return support::runAllTests();
}
