#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "platform/foundation/BackgroundFileCopy.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"

class HSHttpClient;

// The app-wide upload queue. It turns picked pictures and videos into upload records and uploads each
// in two steps: the file to the attachment resource, then, with the attachment id the server gives,
// a form to the record's own resource ("urlPath", with its "parameter" fields). Every record is in
// exactly one of the signed-in user's three upload archives (QVUploadArchive): running, paused
// (stopped by the user, interrupted or failed) or, once its second step is accepted, finished as the
// attachment record the server returned.
//
// Nothing is lost to a crash or a kill:
// - a record never holds the file's bytes but the path of its own copy in the user's upload folder
//   beside the journal, written (off the user-interface thread, for a picked album file) before the
//   record is committed and removed when the record is finished, deleted or cleared;
// - every move between archives is one transaction;
// - the attachment id of an accepted first step is journaled in the record at once, and a record that
//   has one sends only the second step when it starts again;
// - when the queue first serves a user in a run, running records without a request (left by a kill)
//   become paused ("requestType" 0, shown as interrupted); nothing restarts by itself;
// - tags continue after the largest tag in the journal, so they stay unique across runs.
//
// At most kMaxConcurrentUploads file transfers run at once; the others wait. Every report runs on the
// main thread. Listeners are not owned; a listener that is gone is not told.
class QVUploadHndler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxConcurrentUploads = 9;
    static constexpr qint64 kUploadTimeoutMSecs = 30'000;
    static constexpr int kFirstTag = 100;
    // The largest file taken for upload: the server takes no request body above 64 MB, and a phone
    // sends nothing near that over a mobile connection.
    static constexpr qint64 kMaxUploadBytes = 50 * 1024 * 1024;
    static constexpr const char *kTooLargeText = "文件过大，不能上传超过50MB的文件";
    static constexpr const char *kCannotCopyText = "文件读取失败，未能上传";
    // "requestType" of a record: started or stopped by the user, or failed.
    static constexpr int kRequestStarted = 0;
    static constexpr int kRequestFailed = 1;

    // What the upload list shows for an entry.
    enum class EntryState { Uploading, Paused, Failed, Finished };

    QVUploadHndler();
    ~QVUploadHndler() override;

    // The app's queue, made on first use; it goes when the application object goes (or at a reset).
    static QVUploadHndler &sharedUploadHndler();
    // Drops the shared queue, cancelling its transfers, as a new run of the app would find it (tests).
    static void resetSharedUploadHndler();

    // The listener becomes the progress listener (told the progress of all transfers together) and
    // the outcome listener (UploadHndlerDelegare).
    void setProgressDelegate(QObject *listener);
    QObject *progressDelegate() const { return m_progressDelegate; }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *listener) { m_delegate = listener; }
    platform::HttpQueue &queue() { return m_queue; }

    // Makes one record per item and starts it: an item is a map {"url": photo-library reference URL,
    // "dataType": "image", "video", …} or a picture (QImage), sent as JPEG. Pictures start during the
    // call, library items when the library answers. `userInfo` holds "urlPath" and optionally
    // "parameter"; every record starts as a copy of it.
    void startUploadWithData(const QVariantList &items, const QVariantMap &userInfo);
    // Starts or restarts one record, `progressListener` (may be null) told its transfer's progress.
    void addUploadRequestWithData(const QVariantMap &record, QObject *progressListener);
    // When the record's file transfer is in the queue, makes `listener` its progress listener.
    bool setCurUploadProgressDelegate(QObject *listener, const QVariantMap &record);
    // Pauses the record's file transfer; nothing when it has none in the queue.
    void clearCurUploadTaskWithUserInfo(const QVariantMap &record);
    // Pauses every file transfer in the queue.
    void clearCurAllTask();
    // Starts every record of the paused archive again (the interrupted and failed ones too).
    void startCurAllTask();
    // No transfer tells a row any more.
    void clearAllProgressDelegate();
    bool isHaveUploadTask() const { return uploadCount() > 0; }
    // The uploads under way: file transfers in the queue and files being copied for upload.
    int uploadCount() const;

    // The upload list's view of the signed-in user's uploads: every entry of the running, paused and
    // finished archives, in that order.
    QVariantList allEntries();
    EntryState stateOfEntry(const QVariantMap &entry);
    // Removes an entry for good: its upload is cancelled, it leaves whichever archive holds it and its
    // copy of the file goes.
    void deleteUploadEntry(const QVariantMap &entry);
    // Cancels every upload and empties the three archives and the upload folder.
    void clearAllRecords();

    // The signed-in user's upload folder, where the records' copies of their files live.
    static QString uploadFolder(qint64 userId);

private:
    struct Upload
    {
        int tag = 0;
        qint64 userId = 0;
        QVariantMap userInfo;
        platform::HttpRequestPtr request;
        // While the record's file is copied into the upload folder, before it is journaled.
        std::unique_ptr<platform::BackgroundFileCopy> copy;
        QPointer<QObject> listener;
    };
    struct StepTwo
    {
        qint64 userId = 0;
        std::unique_ptr<HSHttpClient> client;
    };

    qint64 serveCurrentUser();
    void recoverUser(qint64 userId);
    int nextTag();
    void startRecord(qint64 userId, QVariantMap record, QObject *progressListener);
    void makeAssetRecord(qint64 userId, const QVariantMap &item, const QVariantMap &userInfo);
    void copyFinished(int tag, platform::BackgroundFileCopy::Outcome outcome, const QString &error);
    void makePictureRecord(qint64 userId, const QVariant &picture, const QVariantMap &userInfo);
    void stepOneFinished(int tag);
    void stepOneFailed(int tag);
    void sendStepTwo(qint64 userId, const QVariantMap &record);
    void stepTwoAnswered(qint64 userId, int tag, const QVariant &answer);
    // Moves the running record `tag` to the paused archive, failed or not; false when none is running.
    bool moveToPaused(qint64 userId, int tag, bool failed);
    std::unique_ptr<Upload> takeUpload(int tag);
    Upload *findUpload(int tag) const;
    void cancelUpload(std::unique_ptr<Upload> upload);
    void queueComplete();
    void tellFailed();
    void removeCopy(qint64 userId, const QVariantMap &record);

    platform::HttpQueue m_queue;
    int m_tagValue = 0;
    QSet<qint64> m_servedUsers;
    std::vector<std::unique_ptr<Upload>> m_uploads;
    std::map<int, StepTwo> m_stepTwo;
    QPointer<QObject> m_progressDelegate;
    QPointer<QObject> m_delegate;
};
