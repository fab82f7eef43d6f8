#pragma once

#include <QString>

namespace platform {

// A group of the signed-in user, as the client lists it.
struct ImGroup
{
    // Why the user is no longer in a group.
    enum LeaveReason { RemovedByOwner = 0, LeftByUser = 1, Destroyed = 2 };

    QString groupId;
    QString groupSubject;
};

} // namespace platform
