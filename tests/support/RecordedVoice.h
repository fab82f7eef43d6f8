#pragma once

#include <functional>

#include <QString>

#include <gtest/gtest.h>

#include "chatViews/IMCDDeviceManager.h"
#include "support/Pump.h"

namespace support {

// A 2-second AMR voice recorded by the device manager; `advance` moves the test's clock by the
// milliseconds given. The path of the recording, or an empty one (and a failure) when it failed.
inline QString recordedVoice(const std::function<void(qint64)> &advance)
{
    bool started = false;
    IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName(
        QStringLiteral("teacher"), [&](const IMDeviceErrorOpt &error) { started = !error; });
    EXPECT_TRUE(started);
    advance(2000);
    QString path;
    IMCDDeviceManager::sharedInstance().asyncStopRecordingWithCompletion(
        [&](const QString &amr, int, const IMDeviceErrorOpt &) { path = amr; });
    EXPECT_TRUE(pumpUntil([&] { return !path.isEmpty(); }));
    return path;
}

} // namespace support
