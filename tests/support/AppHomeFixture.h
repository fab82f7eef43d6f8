#pragma once

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace support {

// Base fixture: each test gets its own empty app home, a fresh user-defaults store, an empty
// notification centre for the app's observers, and the manual clock set to a fixed moment
// (2026-03-15 10:00 in the device zone). Time moves only through advance().
class AppHomeFixture : public ::testing::Test
{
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
