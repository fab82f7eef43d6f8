#include "platform/media/multimedia/QtMediaDevices.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaFormat>

#include "platform/media/multimedia/FfmpegLogRoute.h"
#include "platform/media/multimedia/QtAudioSinkOutput.h"
#include "platform/media/multimedia/QtAudioSourceInput.h"
#include "platform/media/multimedia/QtMoviePlayback.h"

namespace platform::media {

namespace {
// Quiet unless asked for (QT_LOGGING_RULES="platform.media.backend.debug=true").
Q_LOGGING_CATEGORY(lcMediaBackend, "platform.media.backend", QtInfoMsg)

QtMessageHandler s_outerHandler = nullptr;

// While the backend starts: its plain debug lines (the FFmpeg backend announces ">>>> listing
// codecs" on the default category) go to the quiet category; everything else goes on as before.
void startingBackendHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg && context.category && qstrcmp(context.category, "default") == 0) {
        qCDebug(lcMediaBackend).noquote() << message;
        return;
    }
    s_outerHandler(type, context, message);
}
} // namespace

QtMediaDevices::QtMediaDevices()
{
    // Qt Multimedia reads this once, when it is first used; nothing has used it before the plugin.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    // The backend starts at the first question to Qt Multimedia, which is asked here (one that needs
    // no device), where its start-up lines can be told apart from the app's.
    s_outerHandler = qInstallMessageHandler(startingBackendHandler);
    QMediaFormat().supportedFileFormats(QMediaFormat::Decode);
    qInstallMessageHandler(s_outerHandler);
    // The backend has set FFmpeg up by now; FFmpeg's own lines go to a quiet category from here on.
    routeFfmpegLogToQt();
}

std::unique_ptr<AudioInput> QtMediaDevices::createAudioInput()
{
    return std::make_unique<QtAudioSourceInput>();
}

std::unique_ptr<AudioOutput> QtMediaDevices::createAudioOutput()
{
    return std::make_unique<QtAudioSinkOutput>();
}

std::unique_ptr<MoviePlayback> QtMediaDevices::createMoviePlayback()
{
    return std::make_unique<QtMoviePlayback>();
}

bool QtMediaDevices::hasAudioInput() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool QtMediaDevices::hasVideoInput() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

} // namespace platform::media
