#pragma once

#include <memory>

#include <QObject>

#include "platform/services/PhotoLibrary.h"

namespace platform {

// The album on this machine: the items are files (the image picker's file dialog hands out their
// reference URLs), and saved pictures go to the album folder of the app home as PNG files
// "IMG_0001.PNG", "IMG_0002.PNG", … written atomically.
class LocalPhotoLibrary : public PhotoLibrary
{
public:
    LocalPhotoLibrary();
    ~LocalPhotoLibrary() override;

    void assetForUrl(const QUrl &url, QObject *context, AssetHandler handler) override;
    void saveImage(const QImage &image, QObject *context, SaveHandler handler) override;

    // What assetForUrl answers, at once.
    static AssetResult lookUp(const QUrl &url);
    // What saveImage answers, at once.
    static SaveResult save(const QImage &image);

private:
    // Answers on the main thread after the call returned, unless `context` is gone.
    void later(QObject *context, std::function<void()> answer);

    std::unique_ptr<QObject> m_context;
};

} // namespace platform
