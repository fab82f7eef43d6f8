#pragma once

#include <QString>

// Receives the place the location view's send mode chose. The operation is optional: the view calls it
// only when respondsToSendLocation() answers true (the default).
class LocationViewDelegate
{
public:
    virtual ~LocationViewDelegate() = default;

    virtual bool respondsToSendLocation() const { return true; }
    virtual void sendLocationLatitude(double /*latitude*/, double /*longitude*/, const QString & /*address*/)
    {
    }
};
