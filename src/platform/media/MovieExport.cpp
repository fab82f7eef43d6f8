/*
 * Exports through the movie plugin, either on the calling thread or on a pool thread with the
 * answer posted back. A missing plugin is reported in the same words both ways.
 */
#include "platform/media/MovieExport.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "platform/media/MovieFile.h"
#include "platform/media/MovieFileLoader.h"

namespace platform::media {

bool MovieExport::exportToMp4(const QString &input, const QString &output, QString *error)
{
    MovieFile *movies = MovieFileLoader::shared().movieFile();
    if (!movies) {
        if (error)
            *error = QStringLiteral("the movie plugin is missing: %1")
                         .arg(MovieFileLoader::shared().errorString());
        return false;
    }
    return movies->exportToMp4(input, output, error);
}

void MovieExport::exportToMp4Async(const QString &input, const QString &output, Completion completion)
{
    // The plugin is loaded here, on the main thread, so its warnings and load happen once in order.
    MovieFile *movies = MovieFileLoader::shared().movieFile();
    const QString missing =
        movies
            ? QString()
            : QStringLiteral("the movie plugin is missing: %1").arg(MovieFileLoader::shared().errorString());
    // The captures are copies, because the caller's strings may be gone by the time a pool thread
    // runs this.
    QThreadPool::globalInstance()->start([movies, missing, input, output, completion] {
        QString error = missing;
        // Without a plugin the export is skipped and `error` keeps the reason it began with.
        const bool exported = movies && movies->exportToMp4(input, output, &error);
        // The answer is queued on the application object even when the plugin is missing, so the
        // completion never runs from inside exportToMp4Async().
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion, exported, error] {
                if (completion)
                    completion(exported, error);
            },
            Qt::QueuedConnection);
    });
}

} // namespace platform::media
