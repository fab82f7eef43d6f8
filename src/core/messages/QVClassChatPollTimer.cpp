/*
 * Holds the id of the one waiting task in m_task, with 0 for none; scheduling cancels that task
 * before it stores the next.
 */
#include "core/messages/QVClassChatPollTimer.h"

QVClassChatPollTimer::QVClassChatPollTimer(std::function<void()> poll) : m_poll(std::move(poll)) {}

QVClassChatPollTimer::~QVClassChatPollTimer()
{
    cancel();
}

void QVClassChatPollTimer::schedule(qint64 delayMSecs)
{
    cancel();
    m_task = platform::Scheduler::instance().after(this, delayMSecs, [this] {
        // Cleared before the poll runs, because the poll may call schedule() and the new id must
        // not be overwritten.
        m_task = 0;
        m_poll();
    });
}

void QVClassChatPollTimer::cancel()
{
    if (m_task)
        platform::Scheduler::instance().cancel(m_task);
    m_task = 0;
}

bool QVClassChatPollTimer::isPending() const
{
    return m_task && platform::Scheduler::instance().isPending(m_task);
}
