#pragma once

#include <QList>

#include "SimResponse.h"

namespace sim {

class SimServer;
struct SimRequest;
struct SimSession;

// The classes the session's user belongs to: a teacher's own classes, a parent's children's classes.
QList<qint64> sessionClassIds(const SimServer &server, const SimSession &session);

// The refusal of the request's class ("classesId") to a session that is not of it. A parent whose
// link to a pupil of that class waits for a teacher's approval is told so, as "<pupil> (等待教师审核)";
// anyone else gets "不是您的班级".
SimResponse notOfClassRefusal(const SimServer &server, const SimRequest &request);

} // namespace sim
