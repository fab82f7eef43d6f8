/*
 * Keeps the finish callback in a shared slot held by both this object and the animation's
 * completion. Whichever gets there first empties the slot and runs the callback, so it runs at
 * most once.
 */
#include "platform/ui/PendingTransition.h"

#include "platform/ui/Animation.h"

namespace platform::ui::internal {

PendingTransition::~PendingTransition()
{
    // Empties the slot itself, because the completion still holds its own reference to it.
    if (m_finish)
        *m_finish = nullptr;
}

void PendingTransition::start(bool animated, double durationSeconds, const std::function<void()> &moves,
                              std::function<void()> finish)
{
    // The earlier change's bookkeeping must be done before the new moves run.
    finishNow();
    auto pending = std::make_shared<std::function<void()>>(std::move(finish));
    m_finish = pending;
    auto complete = [pending](bool) {
        // Taken out before it runs: the bookkeeping may start the next change.
        std::function<void()> run = std::move(*pending);
        *pending = nullptr;
        if (run)
            run();
    };
    if (animated) {
        Animation::animate(durationSeconds, moves, complete);
    } else {
        if (moves)
            moves();
        complete(true);
    }
}

void PendingTransition::finishNow()
{
    if (!m_finish)
        return;
    auto pending = std::move(m_finish);
    // Detached before the callback runs, since that may call start() again and fill m_finish.
    m_finish.reset();
    std::function<void()> run = std::move(*pending);
    *pending = nullptr;
    if (run)
        run();
}

bool PendingTransition::isRunning() const
{
    return m_finish && *m_finish;
}

} // namespace platform::ui::internal
