#pragma once

#include <functional>
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform {
class UserDefaults;
}

namespace support {

// The standard user defaults, which the fixture gives each test fresh.
platform::UserDefaults &defaults();

// Base fixture: each test gets its own empty app home, a fresh user-defaults store, an empty
// notification centre for the app's observers, and the manual clock set to a fixed moment
// (2026-03-15 10:00 in the device zone). Time moves only through advance().
class AppHomeFixture : public ::testing::Test
{
public:
    // A step that resets the state a layer above the platform keeps for one home (the app's
    // configuration); the test main of that layer adds it once. Each fresh home runs the steps.
    static void addFreshHomeStep(std::function<void()> step);

protected:
    void SetUp() override;
    void TearDown() override;

    QString homePath() const;
    // Moves the manual clock forward, running every delayed call that falls due.
    void advance(qint64 milliseconds);

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

} // namespace support
