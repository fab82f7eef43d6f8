#pragma once

#include <QString>

// What the emoji grid tells the board that holds it; every operation may be left as it is.
class FacialViewDelegate
{
public:
    virtual ~FacialViewDelegate() = default;

    virtual void selectedFacialView(const QString & /*face*/) {}
    // Sent with the empty text.
    virtual void deleteSelected(const QString & /*face*/) {}
    virtual void sendFace() {}
};
