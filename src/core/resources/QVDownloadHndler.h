#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"

// The app's download queue for resource attachments and cloud files: at most five transfers at once,
// the others waiting in order. A transfer writes into the user's temporary folder and continues a
// part left there (Range, guarded by If-Range); only a whole file, of the size the item announces
// when it announces one, is moved into the download folder. A time-out is tried again twice; any
// other failure stops the transfer and leaves its part for a later start; the failure is remembered
// (hasFailed) until the key is started again or paused, so that a row shown later still says so.
//
// The end of a download is the end of its request: the receiver hears 1 only once the file is in
// place, and downloadFinished() follows. There is one transfer per key (for resources: kind and
// resource id); a transfer that waits in the queue counts as running, and starting it again does
// nothing.
//
// The resource screens work on a current item: setDownloadHndlerInfoWithDictionary() makes it current,
// then startDownload(), pauseDownLoad() and isDownloading() act on it. Main thread only.
class QVDownloadHndler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxConcurrent = 5;
    static constexpr int kTimeoutRetries = 2;

    // One download: where from, where its part and its whole file go, and what it is.
    struct Transfer
    {
        QString key;
        QUrl url;
        QString tempPath;
        QString finalPath;
        // When above 0, the whole file must have exactly this many bytes.
        qint64 expectedSize = 0;
        QVariantMap item;
        int type = -1;
    };

    // The one queue of the app, made on first use.
    static QVDownloadHndler &sharedDownloadHndler();

    explicit QVDownloadHndler(QObject *parent = nullptr);
    ~QVDownloadHndler() override;

    // ----- The current resource item
    // `progressDelegate` is a QObject deriving from QVDownloadProgressDelegate (or null).
    void setDownloadHndlerInfoWithDictionary(const QVariantMap &item, const QVariantMap &userInfo, int type,
                                             QObject *progressDelegate);
    QVariantMap fileDic() const { return m_fileDic; }
    QVariantMap userInfo() const { return m_userInfo; }
    int type() const { return m_type; }
    // Queues the current item's download; false when it runs already or the item gives no safe local
    // file (see localFileName()).
    bool startDownload();
    // Cancels the current item's download, if any; its part stays.
    void pauseDownLoad();
    // Whether the current item's download is queued or running; if so, its receiver becomes the
    // current progress delegate.
    bool isDownloading();
    // Whether the current item's last download failed (and none runs now).
    bool hasFailedDownload() const;

    // "<kind>_<resourceId>.<suffix>", the item's local file name, with the suffix of the name and type
    // its row shows (QVResourceFileType::savedSuffix), else "<kind>_<resourceId>" alone; none when
    // "resourceId" is not a whole number, so that no server value can lead a file out of its folder.
    static std::optional<QString> localFileName(int type, const QVariantMap &item);
    // The item's download for the signed-in user: its address on the school platform root, its part in
    // the user's temporary download folder and its file in the user's download folder.
    static std::optional<Transfer> resourceTransfer(int type, const QVariantMap &item);

    // ----- Any download, by key
    // False when a transfer of that key is queued or running already.
    bool start(const Transfer &transfer, QObject *progressDelegate);
    void pause(const QString &key);
    // Pauses every transfer (their parts stay, to be resumed at a later start) and frees the network
    // access, for the end of the run: this queue outlives the application object, and a transfer left
    // running would be freed by Qt's network thread through events no application delivers any more.
    void pauseAll();
    // Whether a transfer of that key is queued or running; a given delegate becomes its receiver.
    bool isRunning(const QString &key, QObject *progressDelegate = nullptr);
    // Whether the last transfer of that key failed, and it was not started or paused since.
    bool hasFailed(const QString &key) const { return m_failed.contains(key); }
    // No transfer tells `receiver` any more (a row about to show another item).
    void detachReceiver(const QObject *receiver);
    // The keys of the transfers, in the order they were queued.
    QStringList keys() const;

    platform::HttpQueue &queue() { return m_queue; }

Q_SIGNALS:
    // The whole file is at `path`; `userInfo` is the one the download was started with.
    void downloadFinished(const QVariantMap &item, int type, const QString &path,
                          const QVariantMap &userInfo);
    // The transfer ended without the whole file; its part stays.
    void downloadStopped(const QVariantMap &item, int type);

private:
    struct Running
    {
        Transfer transfer;
        QVariantMap userInfo;
        QPointer<QObject> receiver;
        int retries = 0;
        platform::HttpRequestPtr request;
    };

    Running *find(const QString &key);
    void send(Running &running);
    void onFinished(const QString &key);
    void onFailed(const QString &key);
    void stop(const QString &key, bool discardPart);
    std::unique_ptr<Running> take(const QString &key);
    static double partProgress(const Transfer &transfer, qint64 done, qint64 total);

    platform::HttpQueue m_queue;
    std::vector<std::unique_ptr<Running>> m_running;
    QVariantMap m_fileDic;
    QVariantMap m_userInfo;
    int m_type = 0;
    QPointer<QObject> m_progressDelegate;
    QSet<QString> m_failed;
};
