#pragma once

#include <functional>
#include <memory>

namespace platform::ui::internal {

// One screen change in flight: its moves run in an animation block and its bookkeeping (appearance
// steps, removing views, deleting what left) runs once when the moves end. A new change that arrives
// meanwhile first finishes the running one at once, so two changes never interleave. The owner going
// away drops the bookkeeping, so a late animation end never reaches a dead owner.
class PendingTransition
{
public:
    PendingTransition() = default;
    ~PendingTransition();
    PendingTransition(const PendingTransition &) = delete;
    PendingTransition &operator=(const PendingTransition &) = delete;

    void start(bool animated, double durationSeconds, const std::function<void()> &moves,
               std::function<void()> finish);
    // Runs the bookkeeping of the running change now, if any.
    void finishNow();
    bool isRunning() const;

private:
    std::shared_ptr<std::function<void()>> m_finish;
};

} // namespace platform::ui::internal
