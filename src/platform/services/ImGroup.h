#pragma once

#include <QString>

namespace platform {

// A group of the signed-in user, as the client lists it.
struct ImGroup
{
    QString groupId;
    QString groupSubject;
};

} // namespace platform
