#pragma once

// Whether the application is in use: active from the launch, inactive once it resigns or enters the
// background, active again when it becomes active. Follows the application notifications the delegate
// posts (platform::ApplicationNotifications) for as long as it lives.
class QVApplicationActiveState
{
public:
    QVApplicationActiveState();
    ~QVApplicationActiveState();
    QVApplicationActiveState(const QVApplicationActiveState &) = delete;
    QVApplicationActiveState &operator=(const QVApplicationActiveState &) = delete;

    bool isActive() const { return m_active; }

private:
    bool m_active = true;
};
