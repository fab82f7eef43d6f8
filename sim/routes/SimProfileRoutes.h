#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace sim {

class SimData;

// The avatar a teacher ("teacher") or parent ("parents") record `id` uploaded last, as JPEG; none
// while the drawn one stands.
std::optional<QByteArray> uploadedAvatar(const SimData &data, const QString &role, qint64 id);

} // namespace sim
