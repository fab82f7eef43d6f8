#pragma once

// Told by the chat's device manager when the phone comes to the ear or leaves it.
class IMCDDeviceManagerDelegate
{
public:
    virtual ~IMCDDeviceManagerDelegate() = default;

    virtual void proximitySensorChanged(bool isCloseToUser) = 0;
};
