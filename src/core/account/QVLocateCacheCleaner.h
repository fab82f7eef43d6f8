#pragma once

#include <QString>

// Empties the app's caches on the user's request: the image loader's disk and memory stores and the
// per-user response cache folder (Documents/ZR_locate_cache_folder of the app home). The folder is
// always there afterwards, empty, also when it was missing before: the response cache writes into it
// and never creates it.
class QVLocateCacheCleaner
{
public:
    static constexpr const char *kSucceededText = "删除成功";
    static constexpr const char *kFailedText = "删除失败";

    QVLocateCacheCleaner() = delete;

    // True when the image caches and the response cache folder are empty and the folder stands.
    static bool deleteAllLocateCache();
    static QString folderPath();
};
