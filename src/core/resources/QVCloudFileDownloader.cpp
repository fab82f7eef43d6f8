/*
 * Binds one file record to the shared download queue. Each call builds the transfer anew from the
 * record and uses its key, so no download state is kept here; a record without a safe name makes
 * the calls do nothing or return false. Progress comes back through setProgress() and
 * downloadStopped(), which pass it to the handler if one is set.
 */
#include "core/resources/QVCloudFileDownloader.h"

#include "core/resources/QVCloudFile.h"
#include "core/resources/QVDownloadHndler.h"

QVCloudFileDownloader::QVCloudFileDownloader(QVDownloadHndler &engine, const QVariantMap &record,
                                             QObject *parent)
    : QObject(parent), m_engine(engine), m_record(record)
{
}

QVCloudFileDownloader::~QVCloudFileDownloader() = default;

bool QVCloudFileDownloader::startDownload()
{
    const std::optional<QVDownloadHndler::Transfer> transfer = QVCloudFile::transfer(m_record);
    return transfer && m_engine.start(*transfer, this);
}

void QVCloudFileDownloader::pauseDownLoad()
{
    if (const std::optional<QVDownloadHndler::Transfer> transfer = QVCloudFile::transfer(m_record))
        m_engine.pause(transfer->key);
}

bool QVCloudFileDownloader::isDownloading()
{
    const std::optional<QVDownloadHndler::Transfer> transfer = QVCloudFile::transfer(m_record);
    // Asking also makes this object the receiver of a transfer already under way, for example one
    // that another downloader started.
    return transfer && m_engine.isRunning(transfer->key, this);
}

bool QVCloudFileDownloader::hasFailed() const
{
    const std::optional<QVDownloadHndler::Transfer> transfer = QVCloudFile::transfer(m_record);
    return transfer && m_engine.hasFailed(transfer->key);
}

void QVCloudFileDownloader::setProgress(double progress)
{
    if (m_handler)
        m_handler(progress, false);
}

void QVCloudFileDownloader::downloadStopped(double progress)
{
    if (m_handler)
        m_handler(progress, true);
}
