#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The downloaded-resources list, "Documents/Brell_ResourceDown.plist" of the app home: per user id
// (as decimal text) and per resource list (its list key), the resource items whose download finished,
// each whole as the list received it, oldest first. All users of the device side by side; an item
// downloaded twice is listed twice. Written atomically through the keyed archive (a reader sees the
// old file or the new one); a file that does not read as such a tree is started afresh.
class QVResourceDownList
{
public:
    // The list key of a resource list of `kind` (0 school, 1 course, 2 class, 3 bureau): the current
    // school id, the course record's "id", the current class id, the fixed bureau id; "default" when the
    // kind is missing or unknown.
    static QString listKey(const QVariant &kind, const QVariantMap &course = {});
    static QString filePath();

    // Appends `item` to the signed-in user's list under `listKey`; false when the file could not be
    // written (it then stays as it was).
    static bool appendItem(const QVariantMap &item, const QString &listKey);
    // The signed-in user's items under `listKey`, oldest first.
    static QVariantList items(const QString &listKey);
};
