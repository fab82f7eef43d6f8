#pragma once

#include <memory>

#include "platform/media/ManualMoviePlayback.h"
#include "platform/ui/MoviePlayerViewController.h"

namespace support {

// Movie players made while it lives play through ManualMoviePlayback: nothing is decoded, the test
// hands the last player its pictures and reads what it was asked to play. The players may outlive it
// (a screen deleted later); they then play nothing new.
class ManualMovies
{
public:
    ManualMovies()
    {
        platform::ui::MoviePlayerViewController::setPlaybackFactory([slot = m_slot, made = m_made] {
            auto playback = std::make_unique<TrackedPlayback>(slot);
            *slot = playback.get();
            ++*made;
            return playback;
        });
    }
    ~ManualMovies() { platform::ui::MoviePlayerViewController::setPlaybackFactory(nullptr); }
    ManualMovies(const ManualMovies &) = delete;
    ManualMovies &operator=(const ManualMovies &) = delete;

    // The last player's playback, owned by it; null once that player is gone.
    platform::media::ManualMoviePlayback *last() const { return *m_slot; }
    // How many players were made.
    int made() const { return *m_made; }

private:
    using Slot = std::shared_ptr<platform::media::ManualMoviePlayback *>;

    // Clears the slot when its player lets it go, so a test never reads a freed playback.
    class TrackedPlayback : public platform::media::ManualMoviePlayback
    {
    public:
        explicit TrackedPlayback(Slot slot) : m_slot(std::move(slot)) {}
        ~TrackedPlayback() override
        {
            if (*m_slot == this)
                *m_slot = nullptr;
        }

    private:
        Slot m_slot;
    };

    Slot m_slot = std::make_shared<platform::media::ManualMoviePlayback *>(nullptr);
    std::shared_ptr<int> m_made = std::make_shared<int>(0);
};

} // namespace support
