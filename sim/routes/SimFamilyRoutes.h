#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace sim {

class SimData;
class SimServer;
struct SimSession;

// The relation titles a parent can hold to a pupil, by code 1 to 5; empty for any other code.
QString relationTitle(qint64 code);

// Whether the session may manage the pupil's parents and record: a teacher of the pupil's class, or
// the administrator of the pupil's school.
bool mayManageStudent(const SimServer &server, const SimSession &session, const QJsonObject &student);

// The pupil as the family resources answer it: the stored record with its school and class names.
QJsonObject studentEntry(const SimData &data, const QJsonObject &student);

// Whether the parent's link to the pupil is approved (the seed's children, and links a teacher
// approved or made).
bool isApprovedLink(const SimData &data, qint64 parentId, qint64 studentId);

// The pupils whose links with the parent are approved, the seed's children first.
QList<qint64> approvedStudentIds(const SimData &data, qint64 parentId);

// Removes the approved link between parent and pupil, with the relation the parent held; false when
// there was none.
bool removeApprovedLink(SimData &data, qint64 parentId, qint64 studentId);

} // namespace sim
