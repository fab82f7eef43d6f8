#pragma once

#include <functional>
#include <map>
#include <memory>

namespace platform {

// The cellular calls of the device, as the app watches them: a watch hears every change of a phone
// call's state for as long as it lives, and nothing once it is gone. A machine without a cellular line
// never reports. Callers go through `instance()`; tests install another with `setInstance()`.
class PhoneCallCenter
{
public:
    enum class CallState { Dialing, Incoming, Connected, Disconnected };
    using Handler = std::function<void(CallState state)>;

    // Hears the calls while it lives; destroying it stops it.
    class Watch
    {
    public:
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

    private:
        friend class PhoneCallCenter;
        struct Handlers;
        Watch(std::weak_ptr<Handlers> handlers, int id) : m_handlers(std::move(handlers)), m_id(id) {}
        std::weak_ptr<Handlers> m_handlers;
        int m_id;
    };

    static PhoneCallCenter &instance();
    // Installs `center` for the whole process; null goes back to this machine's.
    static void setInstance(std::unique_ptr<PhoneCallCenter> center);

    PhoneCallCenter();
    virtual ~PhoneCallCenter();

    // The handler runs on the thread that reports a change (the system's, on a phone).
    std::unique_ptr<Watch> watch(Handler handler);
    int watchCount() const;

protected:
    // Tells every live watch.
    void report(CallState state);

private:
    std::shared_ptr<Watch::Handlers> m_handlers;
};

} // namespace platform
