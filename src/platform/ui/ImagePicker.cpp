#include "platform/ui/ImagePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLayout>
#include <QStandardPaths>
#include <QWidget>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// Places a dialog of Qt's over the app's window, at the window's size: on a phone the picker covers
// the screen; a desktop-sized dialog would stand out wider than the app.
void fitIntoWindow(QDialog &dialog, const QWidget *parent)
{
    const QWidget *host = parent ? parent->window() : Window::keyWindow();
    const QSize room = host ? host->size() : Window::keyScreenSize().toSize();
    // The layout would otherwise hold the dialog at its desktop minimum.
    if (QLayout *layout = dialog.layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    dialog.setMinimumSize(0, 0);
    dialog.resize(room);
    if (host)
        dialog.move(host->pos());
}
} // namespace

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
    return QStringLiteral("图片 (%1)").arg(patterns.join(u' '));
}

QString ImagePicker::movieNameFilter()
{
    return QStringLiteral("视频 (*.mp4 *.mov *.m4v *.3gp *.avi *.mkv *.MP4 *.MOV *.M4V *.3GP *.AVI *.MKV)");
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
    const std::unique_ptr<QFileDialog> dialog = fileDialog(multiple);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

std::unique_ptr<QFileDialog> ImagePicker::fileDialog(bool multiple) const
{
    const bool movies = m_mediaType == MediaType::Movie;
    QString folder = QStandardPaths::writableLocation(movies ? QStandardPaths::MoviesLocation
                                                             : QStandardPaths::PicturesLocation);
    // A folder that is not there would stand in the file name field instead.
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    auto dialog = std::make_unique<QFileDialog>(m_dialogParent, m_dialogTitle, folder,
                                                movies ? movieNameFilter() : imageNameFilter());
    // Qt's own dialog, not the desktop's: only that one can be kept to the app's size.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::List);
    // At a phone's width the list of places beside the files would leave them no room, and the files
    // are listed one way only: the places and the switches between the views go.
    for (const char *name : {"sidebar", "listModeButton", "detailModeButton"})
        if (QWidget *part = dialog->findChild<QWidget *>(QString::fromLatin1(name)))
            part->hide();
    fitIntoWindow(*dialog, m_dialogParent);
    return dialog;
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
