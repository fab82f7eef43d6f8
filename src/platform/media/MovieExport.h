#pragma once

#include <functional>

#include <QString>

namespace platform::media {

// Exports movies to MPEG-4 through the movie plugin without holding up the caller: the export runs on
// a worker thread and its answer comes back on the main thread.
class MovieExport
{
public:
    // `exported` false with the reason when the plugin is missing or the export failed; `input` stays.
    using Completion = std::function<void(bool exported, const QString &error)>;

    MovieExport() = delete;

    static void exportToMp4Async(const QString &input, const QString &output, Completion completion);
    // The same on the calling thread.
    static bool exportToMp4(const QString &input, const QString &output, QString *error = nullptr);
};

} // namespace platform::media
