/*
 * Holds the process's one sensor and tells observers when the state they can see changes. That
 * state depends on both the last report and the monitoring switch, so report() and
 * setMonitoringEnabled() each compare state() before and after their change.
 */
#include "platform/media/ProximitySensor.h"

#include "platform/media/DesktopProximitySensor.h"

namespace platform::media {

namespace {
std::unique_ptr<ProximitySensor> &installed()
{
    static std::unique_ptr<ProximitySensor> sensor;
    return sensor;
}
} // namespace

ProximitySensor &ProximitySensor::instance()
{
    if (!installed())
        installed() = std::make_unique<DesktopProximitySensor>();
    return *installed();
}

void ProximitySensor::setInstance(std::unique_ptr<ProximitySensor> sensor)
{
    // The sensor replaced is destroyed along with its observers and monitoring switch; references
    // from instance() must not be kept across this.
    installed() = std::move(sensor);
}

void ProximitySensor::setMonitoringEnabled(bool enabled)
{
    if (enabled && !isAvailable())
        return;
    // If the last report was Near, switching on turns Far into Near and switching off turns it
    // back, and both are told.
    const State before = state();
    m_monitoring = enabled;
    if (state() != before) {
        // A copy, since an observer may add or remove observers while the loop runs; one removed
        // during the round is still told in it.
        const auto observers = m_observers;
        for (const auto &[id, observer] : observers)
            observer(state());
    }
}

int ProximitySensor::addObserver(Observer observer)
{
    const int id = m_nextId++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void ProximitySensor::removeObserver(int id)
{
    m_observers.erase(id);
}

void ProximitySensor::report(State state)
{
    const State before = this->state();
    // Stored even with monitoring off, so that switching it on shows the latest report.
    m_state = state;
    if (!m_monitoring || this->state() == before)
        return;
    // An observer may remove itself while it is told.
    const auto observers = m_observers;
    for (const auto &[id, observer] : observers)
        observer(state);
}

} // namespace platform::media
