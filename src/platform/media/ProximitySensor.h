#pragma once

#include <functional>
#include <map>
#include <memory>

namespace platform::media {

// Whether the phone is held at the ear. While monitoring is on, a change of state is told to the
// observers; with monitoring off the state reads far. Callers go through `instance()`; tests install
// another sensor with `setInstance()`.
class ProximitySensor
{
public:
    enum class State { Far, Near };
    using Observer = std::function<void(State state)>;

    static ProximitySensor &instance();
    // Installs `sensor` for the whole process; null goes back to this machine's.
    static void setInstance(std::unique_ptr<ProximitySensor> sensor);

    virtual ~ProximitySensor() = default;

    // Whether the machine has a sensor at all.
    virtual bool isAvailable() const = 0;
    void setMonitoringEnabled(bool enabled);
    bool isMonitoringEnabled() const { return m_monitoring; }
    State state() const { return m_monitoring ? m_state : State::Far; }

    int addObserver(Observer observer);
    void removeObserver(int id);

protected:
    // What the hardware reports; observers hear of it only while monitoring is on.
    void report(State state);

private:
    std::map<int, Observer> m_observers;
    int m_nextId = 1;
    State m_state = State::Far;
    bool m_monitoring = false;
};

} // namespace platform::media
