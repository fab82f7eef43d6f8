#include "platform/ui/ImagePicker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QWidget>

#include "platform/services/PhotoLibrary.h"

namespace platform::ui {

ImagePicker::ImagePicker(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

bool ImagePicker::isSourceTypeAvailable(SourceType type)
{
    // A desktop has its picture files; taking photos is not offered here.
    return type == SourceType::PhotoLibrary;
}

QString ImagePicker::imageNameFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Images (%1)").arg(patterns.join(u' '));
}

QString ImagePicker::movieNameFilter()
{
    return QStringLiteral("Videos (*.mp4 *.mov *.m4v *.3gp *.avi *.mkv *.MP4 *.MOV *.M4V *.3GP *.AVI *.MKV)");
}

void ImagePicker::pick()
{
    run(false);
}

void ImagePicker::pickMultiple()
{
    run(true);
}

void ImagePicker::run(bool multiple)
{
    // Handlers are copied first: one of them may delete this picker.
    const auto failed = m_failed;
    const auto cancelled = m_cancelled;
    const auto finished = m_finished;
    if (!isSourceTypeAvailable(m_sourceType)) {
        if (failed)
            failed(Failure::SourceUnavailable, QStringLiteral("this device has no camera"));
        return;
    }
    const int maximum = multiple ? m_maximumCount : 1;
    if (maximum == 0) {
        if (failed)
            failed(Failure::TooManyPictures, QStringLiteral("no more pictures may be chosen"));
        return;
    }
    QStringList paths = choose(multiple);
    if (paths.isEmpty()) {
        if (cancelled)
            cancelled();
        return;
    }
    if (!multiple)
        paths = paths.mid(0, 1);
    if (paths.size() > maximum) {
        if (failed)
            failed(Failure::TooManyPictures,
                   QStringLiteral("%1 pictures chosen, at most %2 allowed").arg(paths.size()).arg(maximum));
        return;
    }
    const Result result = m_mediaType == MediaType::Movie ? referVideos(paths) : decode(paths);
    if (finished)
        finished(result);
}

QStringList ImagePicker::choose(bool multiple) const
{
    if (m_chooser)
        return m_chooser(multiple);
    const bool movies = m_mediaType == MediaType::Movie;
    const QString folder = QStandardPaths::writableLocation(movies ? QStandardPaths::MoviesLocation
                                                                   : QStandardPaths::PicturesLocation);
    const QString filter = movies ? movieNameFilter() : imageNameFilter();
    if (multiple)
        return QFileDialog::getOpenFileNames(m_dialogParent, m_dialogTitle, folder, filter);
    const QString path = QFileDialog::getOpenFileName(m_dialogParent, m_dialogTitle, folder, filter);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

ImagePicker::Result ImagePicker::decode(const QStringList &paths) const
{
    Result result;
    for (const QString &path : paths) {
        QImageReader reader(path);
        // Phone photos are stored sideways with an orientation tag; show them upright.
        reader.setAutoTransform(true);
        if (m_fittingSize.isValid() && !m_fittingSize.isEmpty()) {
            QSize size = reader.size();
            if (size.isValid() &&
                (size.width() > m_fittingSize.width() || size.height() > m_fittingSize.height())) {
                if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                    size.transpose();
                size = size.scaled(m_fittingSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
                if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                    size.transpose();
                reader.setScaledSize(size);
            }
        }
        const QImage image = reader.read();
        if (image.isNull())
            result.undecodable.append({path, reader.errorString()});
        else
            result.pictures.append({image, path, PhotoLibrary::referenceUrl(path)});
    }
    return result;
}

ImagePicker::Result ImagePicker::referVideos(const QStringList &paths)
{
    Result result;
    for (const QString &path : paths) {
        const QFileInfo file(path);
        if (file.isFile() && file.isReadable())
            result.videos.append(PhotoLibrary::referenceUrl(file.absoluteFilePath()));
        else
            result.undecodable.append({path, QStringLiteral("not a readable file")});
    }
    return result;
}

} // namespace platform::ui
