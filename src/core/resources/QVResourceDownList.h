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
    // Removes every entry equal to `item` from the signed-in user's list under `listKey` and writes the
    // file back; true only when the file, the user's entry and the list were there and the write
    // succeeded.
    static bool removeItem(const QVariantMap &item, const QString &listKey);
    // Deletes a download of a resource list of kind `type`: its file in the user's download folder,
    // then its entries. A file that is already gone still loses its entries; a file that stays (it
    // could not be removed) keeps them. True when the entries were removed.
    static bool deleteDownload(int type, const QVariantMap &item, const QString &listKey);

    // The items of file type `fileType` (an entry of QVResourceTool::getFileTypeArray(), at `index`):
    // all of them at index 0, else those whose attachment's content type is one of the entry's comma
    // list "data", in order.
    static QVariantList itemsOfFileType(const QVariantList &items, int index, const QVariantMap &fileType);
};
