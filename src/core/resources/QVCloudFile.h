#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/resources/QVDownloadHndler.h"

// The rules of the cloud disks that need no widget: the request and cache name of a disk, the size
// text of a file, where a file's copy and its part lie, and the row state they give.
//
// A file's "nameFile" comes from the server; only a safe base name of it names local files: its last
// path segment, without control characters, never "." or "..". The copies lie in the signed-in user's
// folder "Documents/CloudDisk/Folder_<user id>", the parts as "temp_<name>.rar" in the user's temporary
// download folder, so no user sees another's files.
class QVCloudFile
{
public:
    enum ViewType { SchoolDisk = 0, ClassDisk = 1 };

    // The disk's response cache name and the parameters of its request; empty for another view type.
    static QString cacheName(int viewType);
    static QVariantMap requestParameters(int viewType);
    // "学校云盘", "班级云盘", else empty.
    static QString title(int viewType);

    // "%0.2fGB" above 2^30 bytes, "%0.2fMB" above 2^20, else "%0.2fKB".
    static QString sizeText(double bytes);
    // "<yyyy-MM-dd> <teacherName> <size text>".
    static QString descriptionText(const QVariantMap &record);

    static std::optional<QString> safeBaseName(const QVariant &nameFile);
    static QString copyPath(const QString &safeName);
    static QString partialPath(const QString &safeName);
    // The record's download on the school platform root ("file/download/<nameFile>"); none without a
    // safe name.
    static std::optional<QVDownloadHndler::Transfer> transfer(const QVariantMap &record);

    // What a row shows for the record from the files on disk: 1 with a copy; the part's share of "size"
    // with a part (0 when "size" is not above 0, so that a part never passes for a whole file); else
    // none.
    struct LocalState
    {
        bool downloaded = false;
        bool hasPart = false;
        double progress = 0.0;
    };
    static LocalState localState(const QVariantMap &record);
};
