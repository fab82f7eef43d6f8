#pragma once

#include <functional>

#include "platform/foundation/Scheduler.h"

// The one list poll of a chat screen. Every answer, appearance or send asks for the next poll through
// schedule(), which replaces the poll still waiting, so however often it is asked there is never
// more than one: polls cannot multiply. The call runs on the scheduler (the manual clock in tests).
class QVClassChatPollTimer
{
public:
    static constexpr qint64 kAfterAnswerMSecs = 3000;
    static constexpr qint64 kAfterAppearMSecs = 1000;

    explicit QVClassChatPollTimer(std::function<void()> poll);
    ~QVClassChatPollTimer();
    QVClassChatPollTimer(const QVClassChatPollTimer &) = delete;
    QVClassChatPollTimer &operator=(const QVClassChatPollTimer &) = delete;

    // The poll runs `delayMSecs` from now, in place of any poll still waiting.
    void schedule(qint64 delayMSecs);
    void cancel();
    bool isPending() const;

private:
    std::function<void()> m_poll;
    platform::Scheduler::TaskId m_task = 0;
};
