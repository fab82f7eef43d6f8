/*
 * Connects phone call watches with the center that reports state changes. The center owns the
 * handler table through a shared pointer, and each watch holds a weak pointer and its id, so
 * either may be destroyed first. Watches belong to the center that made them and do not move when
 * another is installed.
 */
#include "platform/services/PhoneCallCenter.h"

namespace platform {

struct PhoneCallCenter::Watch::Handlers
{
    std::map<int, Handler> byId;
    int nextId = 1;
};

namespace {

// A desktop has no cellular line: no phone call ever comes.
class DesktopPhoneCallCenter : public PhoneCallCenter
{
};

std::unique_ptr<PhoneCallCenter> &installedPhoneCallCenter()
{
    static std::unique_ptr<PhoneCallCenter> center;
    return center;
}

} // namespace

PhoneCallCenter::Watch::~Watch()
{
    if (const std::shared_ptr<Handlers> handlers = m_handlers.lock())
        handlers->byId.erase(m_id);
}

PhoneCallCenter &PhoneCallCenter::instance()
{
    if (!installedPhoneCallCenter())
        installedPhoneCallCenter() = std::make_unique<DesktopPhoneCallCenter>();
    return *installedPhoneCallCenter();
}

void PhoneCallCenter::setInstance(std::unique_ptr<PhoneCallCenter> center)
{
    installedPhoneCallCenter() = std::move(center);
}

PhoneCallCenter::PhoneCallCenter() : m_handlers(std::make_shared<Watch::Handlers>()) {}

PhoneCallCenter::~PhoneCallCenter() = default;

std::unique_ptr<PhoneCallCenter::Watch> PhoneCallCenter::watch(Handler handler)
{
    const int id = m_handlers->nextId++;
    m_handlers->byId.emplace(id, std::move(handler));
    // The constructor of Watch is private and open to this class as a friend, so make_unique could
    // not call it.
    return std::unique_ptr<Watch>(new Watch(m_handlers, id));
}

int PhoneCallCenter::watchCount() const
{
    return int(m_handlers->byId.size());
}

void PhoneCallCenter::report(CallState state)
{
    // A handler may drop its own watch, or another, while it is told.
    const std::map<int, Handler> handlers = m_handlers->byId;
    // The copy is walked but the live table decides: if handler 1 drops watch 2, id 2 is gone from
    // byId and is skipped. A watch added meanwhile first hears the next report.
    for (const auto &[id, handler] : handlers)
        if (m_handlers->byId.count(id) && handler)
            handler(state);
}

} // namespace platform
