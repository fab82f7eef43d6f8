#pragma once

#include <functional>

#include <QObject>
#include <QVariantMap>

#include "core/resources/QVDownloadProgressDelegate.h"

class QVDownloadHndler;

// The file downloader of one cloud file, as a cloud disk keeps one per "nameFile": it starts, pauses
// and reports the file's download on the app's download queue. It is the download's progress receiver
// itself and hands the progress on to its handler, so that a row reused for another file never hears
// this one's progress.
class QVCloudFileDownloader : public QObject, public QVDownloadProgressDelegate
{
    Q_OBJECT

public:
    // Runs with the part done (1 once the file is in place); `stopped` when the download ended
    // without the whole file.
    using ProgressHandler = std::function<void(double progress, bool stopped)>;

    // `engine` must outlive the downloader.
    QVCloudFileDownloader(QVDownloadHndler &engine, const QVariantMap &record, QObject *parent = nullptr);
    ~QVCloudFileDownloader() override;

    QVariantMap record() const { return m_record; }
    void setProgressHandler(ProgressHandler handler) { m_handler = std::move(handler); }

    // False when the file has no safe local name or its download runs already.
    bool startDownload();
    // Its part stays.
    void pauseDownLoad();
    // Whether the download is queued or running.
    bool isDownloading();
    // Whether the file's last download failed (and none runs now).
    bool hasFailed() const;

    void setProgress(double progress) override;
    void downloadStopped(double progress) override;

private:
    QVDownloadHndler &m_engine;
    QVariantMap m_record;
    ProgressHandler m_handler;
};
