#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QIODevice>
#include <QImage>
#include <QString>
#include <QUrl>

class QObject;

namespace platform {

// The phone's photo album: the pictures and videos the image picker hands out by reference URL, and
// the place pictures are saved to. A reference URL ends in "ext=<EXT>", the item's file extension in
// the album's spelling (a video "…&ext=MOV"), so a caller can take the extension from the URL alone.
//
// Look-ups and saves answer later, on the main thread, never inside the call; an answer whose context
// object is gone by then is dropped. Callers go through `instance()`; tests replace it with
// `setInstance()` (RecordingPhotoLibrary serves a test's own files).
class PhotoLibrary
{
public:
    static constexpr const char *kScheme = "album";
    static constexpr const char *kAlbumFolderName = "PhotoAlbum";

    // An item of the album. Its bytes are read through open(), a stream, so a long video never has
    // to be held in memory.
    struct Asset
    {
        QUrl url;
        // The item's file name as the album keeps it ("IMG_0007.MOV").
        QString fileName;
        // Where its bytes are.
        QString filePath;
        qint64 size = 0;

        // The item's bytes from offset 0; null when they cannot be read any more.
        std::unique_ptr<QIODevice> open() const;
    };
    struct AssetResult
    {
        std::optional<Asset> asset;
        // Why there is no asset.
        QString errorText;
    };
    struct SaveResult
    {
        // The saved picture's reference URL; empty on failure.
        QUrl url;
        QString errorText;
        bool ok() const { return !url.isEmpty(); }
    };
    using AssetHandler = std::function<void(const AssetResult &result)>;
    using SaveHandler = std::function<void(const SaveResult &result)>;

    static PhotoLibrary &instance();
    // Installs `library` for the whole process; null goes back to the local album.
    static void setInstance(std::unique_ptr<PhotoLibrary> library);

    virtual ~PhotoLibrary() = default;

    // Looks up the item at `url`; `handler` runs on the main thread after the call returned, unless
    // `context` is gone by then.
    virtual void assetForUrl(const QUrl &url, QObject *context, AssetHandler handler) = 0;
    // Saves `image` to the album as a new picture; `handler` (may be null) as above.
    virtual void saveImage(const QImage &image, QObject *context, SaveHandler handler) = 0;

    // The reference URL of the album item stored at `filePath`: its extension is the file's suffix
    // in capitals.
    static QUrl referenceUrl(const QString &filePath);
    // The file path a reference URL of referenceUrl() names; empty for another URL.
    static QString filePathOf(const QUrl &url);
    // The text after the last "=" of the URL's text: the item's extension for a reference URL.
    static QString extensionOf(const QUrl &url);
    // The album's folder in the app home (Documents/PhotoAlbum).
    static QString albumPath();
};

} // namespace platform
