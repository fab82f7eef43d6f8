#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "core/ScopedTimeZone.h"
#include "support/AppHomeFixture.h"

// Runs each test in Asia/Shanghai, eight hours east of UTC and without daylight saving, so a day in
// local time and in UTC differ. The zone is set before the base fixture puts the clock at
// 2026-03-15 10:00 local time, and restored after the base fixture is done.
class ShanghaiZoneFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        m_zone = std::make_unique<ScopedTimeZone>("Asia/Shanghai");
        AppHomeFixture::SetUp();
    }
    void TearDown() override
    {
        AppHomeFixture::TearDown();
        m_zone.reset();
    }

private:
    std::unique_ptr<ScopedTimeZone> m_zone;
};
