#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QString>
#include <QStringList>

#include "SimRequest.h"
#include "SimResponse.h"

namespace sim {

// The two roots the bureau's server serves, each with its "rest/" and "file/" areas.
inline const QString kSchoolRoot = QStringLiteral("brell_spring/");
inline const QString kEducationRoot = QStringLiteral("brell_spring_education/");

// What a route asks of the caller before its handler runs.
enum class SimAccess {
    Session,  // the app code cookie and an open session (403 / 401 otherwise)
    Public,   // the app code cookie only: the sign-in steps and what a signed-out user may read
    File,     // the file area: pictures are fetched by plain URL, so no cookie is required,
              // but a wrong app code is still refused
    ImServer, // the instant-messaging server's own questions: no app code, but the secret the two
              // servers share as the bearer of the Authorization header (403 otherwise, and always
              // while no secret is set)
};

using SimHandler = std::function<SimResponse(const SimRequest &request)>;

// A path pattern: segments separated by "/"; a segment ":name" captures one segment, ":name.jpg"
// one segment ending in ".jpg" (the capture leaves the suffix out), and a last segment "*name"
// captures the rest of the path (at least one segment).
class SimPathPattern
{
public:
    explicit SimPathPattern(const QString &pattern);

    QString text() const { return m_text; }
    // The captures when `path` (decoded, no leading slash) matches, else none.
    std::optional<QHash<QString, QString>> match(const QString &path) const;

private:
    QString m_text;
    QStringList m_segments;
};

struct SimRoute
{
    QString method; // upper case; "*" for any method
    SimPathPattern pattern;
    SimAccess access;
    SimHandler handler;
};

} // namespace sim
