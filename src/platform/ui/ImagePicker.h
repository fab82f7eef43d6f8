#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QFileDialog;
class QWidget;

namespace platform::ui {

// Lets the user choose pictures from the album (on a desktop: picture files through a file dialog)
// or the camera (none on a desktop: reported as unavailable). The chosen files are decoded here; a
// file that is not a readable picture is reported by path, never handed on as a null image. In the
// movie mode it lets the user choose videos instead, which it hands out by their photo-library
// reference URL (platform::PhotoLibrary::referenceUrl, ending in "ext=<EXT>") without reading them.
// Every chosen item carries its reference URL.
//
// Handlers run before pick()/pickMultiple() return, on the calling thread. A handler may delete the
// picker.
class ImagePicker
{
public:
    enum class SourceType { PhotoLibrary, Camera };
    // What the album offers: pictures, or videos.
    enum class MediaType { Image, Movie };
    enum class Failure {
        // The device has no such source (a camera on a desktop).
        SourceUnavailable,
        // More pictures were chosen than allowed, or none may be added any more; the pick is refused.
        TooManyPictures,
    };

    struct Picture
    {
        QImage image;
        QString filePath;
        QUrl referenceUrl;
    };
    struct Result
    {
        // Decoded pictures, in the order chosen.
        QList<Picture> pictures;
        // The reference URLs of the chosen videos (movie mode), in the order chosen.
        QList<QUrl> videos;
        // Chosen files that are not readable pictures, with the decoder's reason.
        QList<QPair<QString, QString>> undecodable;
    };

    // The chooser shows the user the files and returns the chosen paths; empty means cancelled.
    using Chooser = std::function<QStringList(bool multiple)>;

    explicit ImagePicker(QWidget *dialogParent = nullptr);

    static bool isSourceTypeAvailable(SourceType type);

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    MediaType mediaType() const { return m_mediaType; }
    void setMediaType(MediaType type) { m_mediaType = type; }

    // Most pictures (or videos) pickMultiple() accepts. A negative count (a caller's limit minus what it
    // already holds, with more held than the limit) counts as 0: nothing more may be chosen.
    int maximumCount() const { return m_maximumCount; }
    void setMaximumCount(int count) { m_maximumCount = qMax(0, count); }

    // Pictures larger than this are decoded scaled down to fit it, proportions kept; an empty size
    // keeps the full resolution.
    QSize fittingSize() const { return m_fittingSize; }
    void setFittingSize(const QSize &size) { m_fittingSize = size; }

    // Replaces the file dialog (tests, other platforms).
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }

    void setFinishedHandler(std::function<void(const Result &)> handler) { m_finished = std::move(handler); }
    void setCancelledHandler(std::function<void()> handler) { m_cancelled = std::move(handler); }
    void setFailedHandler(std::function<void(Failure failure, const QString &reason)> handler)
    {
        m_failed = std::move(handler);
    }

    // One picture from the source.
    void pick();
    // Up to maximumCount() pictures from the album.
    void pickMultiple();

    // Ends a movie the camera is taking. This device offers no camera (isSourceTypeAvailable), so no
    // movie is ever being taken and there is nothing to end.
    void stopVideoCapture() {}

    // Decodes the files the user chose; what pick() does after the chooser returns.
    Result decode(const QStringList &paths) const;
    // The reference URLs of the videos the user chose; a path that is no readable file is reported.
    static Result referVideos(const QStringList &paths);

    // The file dialog pick() shows without a chooser: Qt's own, over the app's window and at its size.
    std::unique_ptr<QFileDialog> fileDialog(bool multiple) const;

    // The name filter of the file dialog: every picture format this machine can read.
    static QString imageNameFilter();
    // The name filter of the file dialog in the movie mode.
    static QString movieNameFilter();

private:
    void run(bool multiple);
    QStringList choose(bool multiple) const;

    QPointer<QWidget> m_dialogParent;
    SourceType m_sourceType = SourceType::PhotoLibrary;
    MediaType m_mediaType = MediaType::Image;
    int m_maximumCount = 1;
    QSize m_fittingSize;
    QString m_dialogTitle;
    Chooser m_chooser;
    std::function<void(const Result &)> m_finished;
    std::function<void()> m_cancelled;
    std::function<void(Failure, const QString &)> m_failed;
};

} // namespace platform::ui
