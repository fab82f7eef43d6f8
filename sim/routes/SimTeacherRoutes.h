#pragma once

#include <QList>

namespace sim {

class SimServer;
struct SimSession;

// The classes the session's user belongs to: a teacher's own classes, a parent's children's classes.
QList<qint64> sessionClassIds(const SimServer &server, const SimSession &session);

} // namespace sim
