#pragma once

#include <QSet>
#include <QString>

// Registers the device's push tags with the push provider that the bureau server's address serves:
// POST "push/tags" with the session, one "tag" field per tag; an empty set asks for no pushes. Without a
// stored session there is nobody to register for (the provider drops the tags of a session that ended,
// so a signed-out user gets no pushes). The answer is not looked at: a registration that fails is not
// retried until the tags are rebuilt.
class QVPushTagUpload
{
public:
    QVPushTagUpload() = delete;

    static constexpr const char *kPath = "push/tags";

    static void registerTags(const QSet<QString> &tags);
};
