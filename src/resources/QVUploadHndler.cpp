/*
 * Turns picked pictures and library files into journaled upload records and sends each one to the
 * server, first the file and then a form. New items enter through startUploadWithData, get a tag
 * and a private copy of their bytes, and meet restarted records in startRecord, which journals
 * them before anything goes out. From there the tag links all steps: m_uploads holds the copies
 * and file transfers under way, m_stepTwo the forms awaiting an answer, and the archives what must
 * outlast the process. Each handler takes its tag out of that in-memory state before it acts, so a
 * report for a cancelled or deleted upload finds nothing and ends there. Methods that start, list
 * or delete records call serveCurrentUser first, so that leftovers of an earlier run are sorted
 * out before the archives are used.
 */
#include "resources/QVUploadHndler.h"

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/resources/QVUploadArchive.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/BackgroundFileCopy.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/SafeSave.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/UploadContentType.h"
#include "platform/net/UrlEscaping.h"
#include "platform/services/PhotoLibrary.h"
#include "resources/UploadHndlerDelegare.h"
#include "resources/UploadProgressDelegate.h"
#include "widgets/UIAlertView_CallBackBlock.h"

Q_LOGGING_CATEGORY(lcUploadHndler, "qindra.uploads")

namespace {

// These strings are the keys under which records are stored in the archives, so changing one would
// leave records kept by an earlier run unreadable.
const QString kUploadTagKey = QStringLiteral("tag");
const QString kUploadRequestTypeKey = QStringLiteral("requestType");
const QString kUploadFilePathKey = QStringLiteral("filePath");
const QString kUploadAttachmentIdKey = QStringLiteral("attachmentId");
// The attachment record of an accepted first step, kept for the finished entry.
const QString kUploadAttachmentKey = QStringLiteral("attachment");
const QString kUploadDateKey = QStringLiteral("date");

// Holding the pointer in a function-local static lets the getter and the reset share one slot,
// which exists from the first call on.
std::unique_ptr<QVUploadHndler> &sharedUploadSlot()
{
    static std::unique_ptr<QVUploadHndler> queue;
    return queue;
}

QString uploadTagText(const QVariantMap &record)
{
    return record.value(kUploadTagKey).toString();
}

// Tags are compared as text, so a tag matches whether the archive gives it back as a number or a
// string. A record without a tag yields an empty text, which equals no number.
std::function<bool(const QVariantMap &)> hasUploadTag(int tag)
{
    const QString text = QString::number(tag);
    return [text](const QVariantMap &record) { return uploadTagText(record) == text; };
}

std::optional<QVariantMap> uploadRecordWithTag(QVUploadArchive &archive, const QString &name, int tag)
{
    const QString text = QString::number(tag);
    for (const QVariant &element : archive.read(name))
        if (uploadTagText(element.toMap()) == text)
            return element.toMap();
    return std::nullopt;
}

QString uploadNow()
{
    return TimeSeparate::dateAllToString(platform::Clock::now());
}

void tellNotUploaded(const QString &message)
{
    UIAlertView_CallBackBlock::alertWithCallBackBlock({}, QString(), message, QString(),
                                                      {QStringLiteral("确定")});
}

} // namespace

QVUploadHndler::QVUploadHndler() : m_queue(kMaxConcurrentUploads)
{
    // The listener may be gone or may not implement the interface; the cast then gives null and
    // nothing is told. A total of 0 is skipped because no ratio exists; 25 of 100 bytes reports
    // 0.25.
    m_queue.setProgressHandler([this](qint64 sent, qint64 total) {
        if (auto *listener = dynamic_cast<UploadProgressDelegate *>(m_progressDelegate.data());
            listener && total > 0)
            listener->setProgress(float(double(sent) / double(total)));
    });
    // Forms are tracked in m_stepTwo and not in this queue, so stepTwoAnswered makes its own check
    // for the end of all work.
    m_queue.setEmptiedHandler([this] { queueComplete(); });
}

// The handlers capture this queue or an Upload, so requests, copies and clients are dropped in the
// body, while m_queue and the other members still exist. Member destruction begins only after it.
QVUploadHndler::~QVUploadHndler()
{
    // No handler may run into a half-destroyed queue.
    for (auto &upload : m_uploads) {
        upload->request.reset();
        upload->copy.reset();
    }
    m_stepTwo.clear();
}

// The static flag makes the cleanup routine register once, even when the queue is reset and made
// again within one process.
QVUploadHndler &QVUploadHndler::sharedUploadHndler()
{
    if (!sharedUploadSlot()) {
        // The queue goes with the application object, while the scheduler, the network access and the
        // event loop its transfers use still exist; left to the static destructors after main, it would
        // cancel its transfers into objects already gone. Its running records stay in the running
        // archive, so the next run finds them interrupted, as after a kill.
        static const bool uploadsDroppedWithApplication =
            (qAddPostRoutine(&QVUploadHndler::resetSharedUploadHndler), true);
        Q_UNUSED(uploadsDroppedWithApplication);
        sharedUploadSlot() = std::make_unique<QVUploadHndler>();
    }
    return *sharedUploadSlot();
}

// References obtained earlier dangle after this. The next sharedUploadHndler call builds a queue
// with an empty m_servedUsers, so recovery runs again for each user.
void QVUploadHndler::resetSharedUploadHndler()
{
    sharedUploadSlot().reset();
}

// Each user has a separate folder, for user 7 one that ends in "/7_files", so the sweep in
// recoverUser cannot touch another user's copies.
QString QVUploadHndler::uploadFolder(qint64 userId)
{
    return platform::AppHome::documentsPath() + QLatin1Char('/') +
           QLatin1String(QVUploadArchive::kFolderName) + QStringLiteral("/%1_files").arg(userId);
}

void QVUploadHndler::setProgressDelegate(QObject *listener)
{
    // Both roles are overwritten here, so a separate outcome listener has to be set with
    // setDelegate after this call, not before.
    m_progressDelegate = listener;
    m_delegate = listener;
}

// Recovery runs once per user for the life of this queue. Callers keep the returned id and pass it
// along, so work that ends later still lands in the archives of the user who began it, even if
// someone else has signed in.
qint64 QVUploadHndler::serveCurrentUser()
{
    const qint64 userId = QVUserTool::currentUserId();
    if (!m_servedUsers.contains(userId)) {
        m_servedUsers.insert(userId);
        recoverUser(userId);
    }
    return userId;
}

// A record of the running archive without a transfer or a second step of this run was cut off by the
// end of an earlier run: it becomes interrupted (paused, "requestType" 0). Copies no record names are
// left from a kill between writing a copy and committing its record. The tag counter moves past every
// tag in the journal.
void QVUploadHndler::recoverUser(qint64 userId)
{
    QVUploadArchive archive(userId);
    for (const QVariant &element : archive.read(QLatin1String(QVUploadArchive::kRunningArchive))) {
        QVariantMap record = element.toMap();
        const int tag = record.value(kUploadTagKey).toInt();
        if (findUpload(tag) || m_stepTwo.count(tag))
            continue;
        record.insert(kUploadRequestTypeKey, kRequestStarted);
        archive.moveMatching({QLatin1String(QVUploadArchive::kRunningArchive)}, hasUploadTag(tag),
                             QLatin1String(QVUploadArchive::kPausedArchive), record);
    }
    // The folder listing below gives bare names, so the records' paths are cut down to file names
    // for the comparison.
    QSet<QString> copies;
    int largestTag = kFirstTag - 1;
    for (const char *name : {QVUploadArchive::kRunningArchive, QVUploadArchive::kPausedArchive})
        for (const QVariant &element : archive.read(QLatin1String(name))) {
            copies.insert(QFileInfo(element.toMap().value(kUploadFilePathKey).toString()).fileName());
            largestTag = std::max(largestTag, element.toMap().value(kUploadTagKey).toInt());
        }
    // With 104 as the largest journaled tag the counter becomes 104 - 100 + 1 = 5 and the next tag
    // is 105; an empty journal leaves 99, hence 0 and tag 100. The maximum keeps the counter from
    // falling back when a second user with lower tags is served.
    m_tagValue = std::max(m_tagValue, largestTag - kFirstTag + 1);
    // A copy still being written has no record yet and would look like a leftover here. That is
    // why this sweep has to run before the user's first new copy is begun, which serveCurrentUser
    // ensures.
    QDir folder(uploadFolder(userId));
    for (const QString &name : folder.entryList(QDir::Files))
        if (!copies.contains(name))
            folder.remove(name);
}

// The first call returns 100, the next 101. A tag is used up even when writing the copy fails
// afterwards, so gaps in the sequence are normal.
int QVUploadHndler::nextTag()
{
    return kFirstTag + m_tagValue++;
}

void QVUploadHndler::startUploadWithData(const QVariantList &items, const QVariantMap &userInfo)
{
    const qint64 userId = serveCurrentUser();
    for (const QVariant &item : items) {
        // Items that are neither a picture nor a map with a "url" are skipped without a report.
        if (item.metaType().id() == QMetaType::QImage) {
            makePictureRecord(userId, item, userInfo);
        } else if (item.metaType().id() == QMetaType::QVariantMap &&
                   item.toMap().value(QStringLiteral("url")).isValid()) {
            const QVariantMap asset = item.toMap();
            // The library answers later, so the user id and the item are captured now. A failed
            // lookup drops only its own item; the others go on.
            platform::PhotoLibrary::instance().assetForUrl(
                asset.value(QStringLiteral("url")).toUrl(), this,
                [this, userId, asset, userInfo](const platform::PhotoLibrary::AssetResult &result) {
                    if (!result.asset) {
                        qCInfo(lcUploadHndler).noquote() << "Error:" << result.errorText;
                        return;
                    }
                    // Captured values are const inside this lambda, so the path and name are added
                    // to a copy.
                    QVariantMap item = asset;
                    item.insert(QStringLiteral("asset"), QVariant::fromValue(result.asset->filePath));
                    item.insert(QStringLiteral("assetName"), result.asset->fileName);
                    makeAssetRecord(userId, item, userInfo);
                });
        }
    }
}

void QVUploadHndler::makeAssetRecord(qint64 userId, const QVariantMap &item, const QVariantMap &userInfo)
{
    const QString source = item.value(QStringLiteral("asset")).toString();
    // A file of exactly 52,428,800 bytes still passes. The check comes before a tag or copy is
    // made, and the same limit is handed to the copy below, because the file can change in
    // between.
    if (QFileInfo(source).size() > kMaxUploadBytes) {
        qCInfo(lcUploadHndler).noquote() << "Error:" << source << "is larger than the upload limit";
        tellNotUploaded(QString::fromUtf8(kTooLargeText));
        return;
    }
    const int tag = nextTag();
    // Tag 105 taken at millisecond 1700000000000 gives "105_1700000000000". There is no extension;
    // startRecord finds the type from the bytes and the attachment name.
    const QString copy = uploadFolder(userId) + QStringLiteral("/%1_%2").arg(tag).arg(
                                                    QString::number(platform::Clock::nowMSecsSinceEpoch()));
    if (!platform::AppHome::makeUserOnlyPath(uploadFolder(userId))) {
        qCInfo(lcUploadHndler).noquote() << "Error: cannot make the upload folder";
        return;
    }
    // The caller's map goes in first, so the queue's own keys inserted after it replace any of the
    // same name.
    QVariantMap record = userInfo;
    record.insert(QStringLiteral("attachmentName"),
                  item.value(QStringLiteral("assetName")).toString().toLower());
    record.insert(QStringLiteral("attachmentType"), item.value(QStringLiteral("dataType")).toString());
    record.insert(kUploadDateKey, uploadNow());
    record.insert(kUploadFilePathKey, copy);
    record.insert(kUploadTagKey, tag);
    record.insert(kUploadRequestTypeKey, kRequestStarted);

    // A film of a phone takes seconds to copy: the copy runs beside the user interface, and the record
    // enters the journal only once its copy is whole. Until then it is an upload of the list like any
    // other, showing how far the copy has come; pausing or deleting it drops it with its copy.
    auto upload = std::make_unique<Upload>();
    upload->tag = tag;
    upload->userId = userId;
    upload->userInfo = record;
    upload->copy = std::make_unique<platform::BackgroundFileCopy>(source, copy, kMaxUploadBytes);
    Upload *raw = upload.get();
    // The Upload lives on the heap, so raw stays valid when m_uploads grows or shifts. The
    // listener is read at every report, which lets setCurUploadProgressDelegate change it in
    // mid-copy.
    raw->copy->setProgressHandler([raw](qint64 copied, qint64 total) {
        if (auto *listener = dynamic_cast<UploadProgressDelegate *>(raw->listener.data());
            listener && total > 0)
            listener->setProgress(float(double(copied) / double(total)));
    });
    // Only the tag is captured, so that copyFinished looks the upload up again and does nothing if
    // it has been taken out meanwhile.
    raw->copy->setFinishedHandler([this, tag](platform::BackgroundFileCopy::Outcome outcome,
                                              const QString &error) { copyFinished(tag, outcome, error); });
    m_uploads.push_back(std::move(upload));
    // The copy starts after its upload is in m_uploads, because copyFinished has to find it there
    // by tag.
    raw->copy->start();
}

void QVUploadHndler::copyFinished(int tag, platform::BackgroundFileCopy::Outcome outcome,
                                  const QString &error)
{
    // Taking the upload out is also what lets the record go on: startRecord returns at once for a
    // tag that findUpload still finds.
    std::unique_ptr<Upload> upload = takeUpload(tag);
    if (!upload)
        return;
    // The copy is inside its own report: it goes on the next turn.
    QMetaObject::invokeMethod(
        this, [done = std::shared_ptr<platform::BackgroundFileCopy>(std::move(upload->copy))] {},
        Qt::QueuedConnection);
    // Nothing has been journaled at this point, so there is no record to pause; the message is all
    // that remains of the upload.
    if (outcome != platform::BackgroundFileCopy::Outcome::Copied) {
        qCInfo(lcUploadHndler).noquote() << "Error: cannot copy the file of upload" << tag << "-" << error;
        // A file that grew past the limit while it was copied is refused as one that was too large.
        tellNotUploaded(QString::fromUtf8(
            outcome == platform::BackgroundFileCopy::Outcome::TooLarge ? kTooLargeText : kCannotCopyText));
        return;
    }
    // The listener is handed over, so a row that followed the copy goes on to follow the transfer.
    startRecord(upload->userId, upload->userInfo, upload->listener);
}

// The picture is encoded and written during the call, and the record is made only after that
// succeeds, so the journal never names a picture file that failed to be written. The date is read
// once so that the name and the date field agree.
void QVUploadHndler::makePictureRecord(qint64 userId, const QVariant &picture, const QVariantMap &userInfo)
{
    const int tag = nextTag();
    const QString date = uploadNow();
    const QString copy =
        uploadFolder(userId) +
        QStringLiteral("/%1_%2.jpg").arg(tag).arg(QString::number(platform::Clock::nowMSecsSinceEpoch()));
    if (!platform::AppHome::makeUserOnlyPath(uploadFolder(userId)) ||
        !platform::SafeSave::writeImage(copy, picture.value<QImage>(), "JPEG", HSHttpClient::kJpegQuality)) {
        qCInfo(lcUploadHndler).noquote() << "Error: cannot write the picture for upload";
        return;
    }
    QVariantMap record = userInfo;
    record.insert(QStringLiteral("attachmentName"), date + QStringLiteral(".jpg"));
    record.insert(QStringLiteral("attachmentType"), QStringLiteral("image"));
    record.insert(kUploadDateKey, date);
    record.insert(kUploadFilePathKey, copy);
    record.insert(kUploadTagKey, tag);
    startRecord(userId, record, nullptr);
}

void QVUploadHndler::addUploadRequestWithData(const QVariantMap &record, QObject *progressListener)
{
    if (record.isEmpty())
        return;
    // The record keeps its tag and file path, so a restart reuses the existing copy and journal
    // entry and makes no new ones.
    startRecord(serveCurrentUser(), record, progressListener);
}

void QVUploadHndler::startRecord(qint64 userId, QVariantMap record, QObject *progressListener)
{
    const int tag = record.value(kUploadTagKey).toInt();
    // A record whose copy, transfer or form is still under way is left alone; starting it twice
    // would send the same file or form twice.
    if (findUpload(tag) || m_stepTwo.count(tag))
        return;
    // Clears the failed mark of a restarted record.
    record.insert(kUploadRequestTypeKey, kRequestStarted);
    // The type the file goes up under is read from its bytes, here where every record passes, those
    // kept by an earlier run among them: an album's picture may be a PNG, its video a QuickTime movie.
    record.insert(QStringLiteral("type"), platform::UploadContentType::ofFile(
                                              record.value(kUploadFilePathKey).toString(),
                                              record.value(QStringLiteral("attachmentName")).toString()));
    QVUploadArchive archive(userId);
    // Both archives are searched because a restarted record sits in the paused one. The record is
    // journaled as running before the request exists, so a kill during the transfer leaves it for
    // recoverUser to find; if the journal cannot be written, nothing is sent.
    if (!archive.moveMatching(
            {QLatin1String(QVUploadArchive::kRunningArchive), QLatin1String(QVUploadArchive::kPausedArchive)},
            hasUploadTag(tag), QLatin1String(QVUploadArchive::kRunningArchive), record)) {
        qCInfo(lcUploadHndler).noquote() << "Error:" << archive.errorText();
        return;
    }
    if (record.contains(kUploadAttachmentIdKey)) {
        // The file is on the server already.
        sendStepTwo(userId, record);
        return;
    }

    auto upload = std::make_unique<Upload>();
    upload->tag = tag;
    upload->userId = userId;
    upload->userInfo = record;
    upload->listener = progressListener;
    upload->request = platform::HttpRequest::create(QUrl(platform::UrlEscaping::escapeUrlText(
        QVConfigrationTool::schoolRoot() + QStringLiteral("rest/attachment"))));
    platform::HttpRequest *request = upload->request.get();
    request->setMethod("POST");
    request->addFile(record.value(kUploadFilePathKey).toString(),
                     record.value(QStringLiteral("attachmentName")).toString(),
                     record.value(QStringLiteral("type")).toString(), QStringLiteral("content"));
    QList<platform::HttpCookie> cookies;
    // The session cookie is sent only when one is stored, the code cookie with every file.
    const QString session = platform::UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    if (!session.isEmpty())
        cookies << HSHttpClient::cookieValue(session, QStringLiteral("rsessionid"));
    cookies << HSHttpClient::cookieValue(QVConfigrationTool::appCode(), QStringLiteral("code"));
    request->setRequestCookies(cookies);
    request->setTimeoutMSecs(kUploadTimeoutMSecs);
    request->setMaxResponseBytes(HSHttpClient::kMaxAnswerBytes);
    request->setFinishedHandler([this, tag] { stepOneFinished(tag); });
    request->setFailedHandler([this, tag] { stepOneFailed(tag); });
    Upload *raw = upload.get();
    request->setUploadProgressHandler([raw](qint64 sent, qint64 total) {
        if (auto *listener = dynamic_cast<UploadProgressDelegate *>(raw->listener.data());
            listener && total > 0)
            listener->setProgress(float(double(sent) / double(total)));
    });
    // The upload is stored before the request starts, so that the handlers can find its tag. The
    // request pointer was taken earlier because this move empties the local one.
    m_uploads.push_back(std::move(upload));
    request->start(m_queue);
}

void QVUploadHndler::stepOneFinished(int tag)
{
    // The local pointer keeps the request alive to the end of this method, and the response is
    // read through it.
    std::unique_ptr<Upload> upload = takeUpload(tag);
    if (!upload)
        return;
    const platform::HttpRequest &request = *upload->request;
    QVariantMap attachment;
    // An answer like {"data":[{"attachmentId":12}]} gives the inner map. Another status,
    // unreadable JSON or an empty list all end as an empty map, so the single test below covers
    // them.
    if (request.responseStatusCode() == 200) {
        const QVariantMap answer = QJsonDocument::fromJson(request.responseData()).toVariant().toMap();
        attachment = answer.value(QStringLiteral("data")).toList().value(0).toMap();
    }
    if (!attachment.contains(kUploadAttachmentIdKey)) {
        // A refusal, an error page or an answer without the attachment: the file did not arrive.
        qCInfo(lcUploadHndler) << "upload" << tag << "answered" << request.responseStatusCode()
                               << "without an attachment";
        // The listener hears of a failure only when a running record was really moved, so a record
        // deleted meanwhile stays silent.
        if (moveToPaused(upload->userId, tag, true))
            tellFailed();
        return;
    }
    QVUploadArchive archive(upload->userId);
    std::optional<QVariantMap> record =
        uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kRunningArchive), tag);
    if (!record)
        return;
    // The id is lifted to the top level of the record because startRecord looks for it there to
    // skip the file transfer, and sendStepTwo reads it from there.
    record->insert(kUploadAttachmentIdKey, attachment.value(kUploadAttachmentIdKey));
    record->insert(kUploadAttachmentKey, attachment);
    // Source and target are the same archive, so the stored record is replaced by the one with the
    // id. This comes before the form is sent, so a kill in between does not cost a second file
    // transfer.
    archive.moveMatching({QLatin1String(QVUploadArchive::kRunningArchive)}, hasUploadTag(tag),
                         QLatin1String(QVUploadArchive::kRunningArchive), *record);
    sendStepTwo(upload->userId, *record);
}

void QVUploadHndler::stepOneFailed(int tag)
{
    std::unique_ptr<Upload> upload = takeUpload(tag);
    if (!upload)
        return;
    qCInfo(lcUploadHndler) << "upload" << tag << "failed:" << upload->request->error().code;
    if (moveToPaused(upload->userId, tag, true))
        tellFailed();
}

void QVUploadHndler::sendStepTwo(qint64 userId, const QVariantMap &record)
{
    const int tag = record.value(kUploadTagKey).toInt();
    QVariantMap fields = record.value(QStringLiteral("parameter")).toMap();
    // Inserted after the "parameter" fields, so the server's id wins over a field of the same
    // name.
    fields.insert(kUploadAttachmentIdKey, record.value(kUploadAttachmentIdKey));
    // The entry has to exist before the request goes out, since stepTwoAnswered ignores a tag it
    // does not find here.
    StepTwo &step = m_stepTwo[tag];
    step.userId = userId;
    step.client = std::make_unique<HSHttpClient>();
    step.client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(record.value(QStringLiteral("urlPath")).toString()),
        QStringLiteral("POST"), fields,
        [this, userId, tag](const QVariant &answer) { stepTwoAnswered(userId, tag, answer); },
        [this, userId, tag](const platform::HttpError &error) {
            qCInfo(lcUploadHndler) << "resource of upload" << tag << "failed:" << error.code
                                   << error.httpStatus;
            // An error is passed on as an invalid value, which stepTwoAnswered treats like a
            // refusal, so both outcomes share one path.
            stepTwoAnswered(userId, tag, {});
        });
}

// Only an accepted second step finishes a record; a failure or a refusal makes it failed, keeping its
// attachment id so that starting it again sends the second step only.
void QVUploadHndler::stepTwoAnswered(qint64 userId, int tag, const QVariant &answer)
{
    // The entry is missing when the record was deleted or everything was cleared while the form
    // was out; the late answer is then dropped.
    const auto step = m_stepTwo.find(tag);
    if (step == m_stepTwo.end())
        return;
    // The client is inside its block: it goes on the next turn.
    QMetaObject::invokeMethod(
        this, [client = std::shared_ptr<HSHttpClient>(std::move(step->second.client))] {},
        Qt::QueuedConnection);
    // Erased before any listener is told, so stateOfEntry no longer reports the record as
    // uploading and the emptiness check at the end does not count this form.
    m_stepTwo.erase(step);
    const bool accepted = answer.isValid() && !QVChangeAnswer::isRefusal(answer);
    if (!accepted) {
        if (moveToPaused(userId, tag, true))
            tellFailed();
        return;
    }
    QVUploadArchive archive(userId);
    const std::optional<QVariantMap> record =
        uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kRunningArchive), tag);
    // The finished entry is built from the server's attachment and a new date, without the queue's
    // tag. The missing tag is how stateOfEntry and deleteUploadEntry recognise a finished entry.
    QVariantMap finished = record ? record->value(kUploadAttachmentKey).toMap() : QVariantMap();
    finished.insert(kUploadDateKey, uploadNow());
    if (!archive.moveMatching({QLatin1String(QVUploadArchive::kRunningArchive)}, hasUploadTag(tag),
                              QLatin1String(QVUploadArchive::kFinishedArchive), finished))
        return;
    // The copy goes only after the move is committed; the other way round, a failed move would
    // leave a running record that names a missing file.
    if (record)
        removeCopy(userId, *record);
    if (auto *listener = dynamic_cast<UploadHndlerDelegare *>(m_delegate.data()))
        listener->uploadATaskFinished();
    if (m_queue.requestCount() == 0 && m_stepTwo.empty())
        queueComplete();
}

bool QVUploadHndler::moveToPaused(qint64 userId, int tag, bool failed)
{
    QVUploadArchive archive(userId);
    std::optional<QVariantMap> record =
        uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kRunningArchive), tag);
    if (!record)
        return false;
    // Without the failed mark the record keeps the value startRecord gave it, which stateOfEntry
    // shows as paused.
    if (failed)
        record->insert(kUploadRequestTypeKey, kRequestFailed);
    return archive.moveMatching({QLatin1String(QVUploadArchive::kRunningArchive)}, hasUploadTag(tag),
                                QLatin1String(QVUploadArchive::kPausedArchive), *record);
}

QVUploadHndler::Upload *QVUploadHndler::findUpload(int tag) const
{
    for (const auto &upload : m_uploads)
        if (upload->tag == tag)
            return upload.get();
    return nullptr;
}

// Whoever takes a tag first owns the upload; a later report for it gets null and returns. This
// keeps a cancel and a finish from both handling one upload.
std::unique_ptr<QVUploadHndler::Upload> QVUploadHndler::takeUpload(int tag)
{
    const auto found =
        std::find_if(m_uploads.begin(), m_uploads.end(),
                     [tag](const std::unique_ptr<Upload> &upload) { return upload->tag == tag; });
    if (found == m_uploads.end())
        return nullptr;
    std::unique_ptr<Upload> upload = std::move(*found);
    m_uploads.erase(found);
    return upload;
}

void QVUploadHndler::cancelUpload(std::unique_ptr<Upload> upload)
{
    if (!upload)
        return;
    // Dropping the request cancels it: it reports nothing more. A copy under way goes with its file.
    upload->request.reset();
    upload->copy.reset();
}

bool QVUploadHndler::setCurUploadProgressDelegate(QObject *listener, const QVariantMap &record)
{
    Upload *upload = findUpload(record.value(kUploadTagKey).toInt());
    if (!upload || !record.contains(kUploadTagKey))
        return false;
    // The progress handlers read this field at each report, so the new listener is used from the
    // next one on, whether the file is being copied or sent.
    upload->listener = listener;
    return true;
}

void QVUploadHndler::clearCurUploadTaskWithUserInfo(const QVariantMap &record)
{
    if (!record.contains(kUploadTagKey))
        return;
    // The tag is copied out first because clearCurAllTask passes the upload's own userInfo, which
    // is destroyed in cancelUpload; the record must not be read after that.
    const int tag = record.value(kUploadTagKey).toInt();
    std::unique_ptr<Upload> upload = takeUpload(tag);
    if (!upload)
        return;
    const qint64 userId = upload->userId;
    cancelUpload(std::move(upload));
    // An upload still being copied has no running record, so nothing is moved and it simply
    // disappears. The user id comes from the upload and not from the current sign-in.
    moveToPaused(userId, tag, false);
}

void QVUploadHndler::clearCurAllTask()
{
    // Each call removes the front element, so the loop restarts from the front and holds no
    // iterator. It ends because each stored userInfo carries its tag.
    while (!m_uploads.empty())
        clearCurUploadTaskWithUserInfo(m_uploads.front()->userInfo);
    m_queue.cancelAllRequests();
}

void QVUploadHndler::startCurAllTask()
{
    const qint64 userId = serveCurrentUser();
    QVUploadArchive archive(userId);
    // The transfers start without a listener; a row that wants progress attaches itself afterwards
    // with setCurUploadProgressDelegate.
    for (const QVariant &record : archive.read(QLatin1String(QVUploadArchive::kPausedArchive)))
        startRecord(userId, record.toMap(), nullptr);
}

// Only the listeners of single uploads are dropped; the one for the overall progress stays.
void QVUploadHndler::clearAllProgressDelegate()
{
    for (const auto &upload : m_uploads)
        upload->listener = nullptr;
}

// An Upload holds either a copy or a request, so nothing is counted twice: 3 requests and 2 copies
// give 5. Forms of the second step are not counted.
int QVUploadHndler::uploadCount() const
{
    return m_queue.requestCount() +
           int(std::count_if(m_uploads.cbegin(), m_uploads.cend(),
                             [](const std::unique_ptr<Upload> &upload) { return bool(upload->copy); }));
}

QVariantList QVUploadHndler::allEntries()
{
    QVUploadArchive archive(serveCurrentUser());
    QVariantList entries;
    entries += archive.read(QLatin1String(QVUploadArchive::kRunningArchive));
    // Files still being copied are in no archive yet, so they are listed from memory.
    for (const auto &upload : m_uploads)
        if (upload->copy)
            entries.append(upload->userInfo);
    for (const char *name : {QVUploadArchive::kPausedArchive, QVUploadArchive::kFinishedArchive})
        entries += archive.read(QLatin1String(name));
    return entries;
}

QVUploadHndler::EntryState QVUploadHndler::stateOfEntry(const QVariantMap &entry)
{
    if (!entry.contains(kUploadTagKey))
        return EntryState::Finished;
    const int tag = entry.value(kUploadTagKey).toInt();
    // Live work is checked before the archives, because a transfer under way and one cut short
    // both have a running record.
    if (findUpload(tag) || m_stepTwo.count(tag))
        return EntryState::Uploading;
    QVUploadArchive archive(serveCurrentUser());
    if (const auto paused = uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kPausedArchive), tag))
        return paused->value(kUploadRequestTypeKey).toInt() == kRequestFailed ? EntryState::Failed
                                                                              : EntryState::Paused;
    // A running record with no live work behind it is not moving, so it is shown as paused.
    if (uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kRunningArchive), tag))
        return EntryState::Paused;
    // A tagged entry found in neither archive has left the queue, as happens to a map the caller
    // still holds after its upload finished.
    return EntryState::Finished;
}

void QVUploadHndler::deleteUploadEntry(const QVariantMap &entry)
{
    const qint64 userId = serveCurrentUser();
    QVUploadArchive archive(userId);
    if (!entry.contains(kUploadTagKey)) {
        archive.remove(QLatin1String(QVUploadArchive::kFinishedArchive), entry);
        return;
    }
    const int tag = entry.value(kUploadTagKey).toInt();
    // Live work is stopped before the archives are touched, so no handler can move the record
    // while it is being deleted. With no upload for the tag this does nothing.
    cancelUpload(takeUpload(tag));
    if (const auto step = m_stepTwo.find(tag); step != m_stepTwo.end()) {
        step->second.client.reset();
        m_stepTwo.erase(step);
    }
    // The stored record is read before it is removed, because its file path is needed afterwards
    // to delete the copy.
    std::optional<QVariantMap> stored =
        uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kRunningArchive), tag);
    if (!stored)
        stored = uploadRecordWithTag(archive, QLatin1String(QVUploadArchive::kPausedArchive), tag);
    // No target archive is named, so the matching record is only taken out.
    if (archive.moveMatching(
            {QLatin1String(QVUploadArchive::kRunningArchive), QLatin1String(QVUploadArchive::kPausedArchive)},
            hasUploadTag(tag), {}, {}))
        removeCopy(userId, stored.value_or(entry));
}

void QVUploadHndler::clearAllRecords()
{
    const qint64 userId = serveCurrentUser();
    // Transfers are stopped first, which moves their records to the paused archive, and the
    // clearing below then empties it. In the other order those records would reappear after the
    // clearing.
    clearCurAllTask();
    m_stepTwo.clear();
    QVUploadArchive archive(userId);
    // The folder goes only when the archives were emptied, otherwise surviving records would name
    // missing files. It is made again for the next item.
    if (archive.clear({QLatin1String(QVUploadArchive::kFinishedArchive),
                       QLatin1String(QVUploadArchive::kPausedArchive),
                       QLatin1String(QVUploadArchive::kRunningArchive)}))
        QDir(uploadFolder(userId)).removeRecursively();
}

void QVUploadHndler::removeCopy(qint64 userId, const QVariantMap &record)
{
    // Only a copy of ours: a record never names the user's own file.
    const QFileInfo copy(record.value(kUploadFilePathKey).toString());
    // Only a file directly inside this user's folder matches; a path elsewhere or in a subfolder
    // is left alone.
    if (copy.absolutePath() == QFileInfo(uploadFolder(userId)).absoluteFilePath())
        QFile::remove(copy.absoluteFilePath());
}

void QVUploadHndler::queueComplete()
{
    if (auto *listener = dynamic_cast<UploadHndlerDelegare *>(m_delegate.data()))
        listener->uploadAllTaskFinished();
}

// Failures go to the outcome listener, which setDelegate can make a different object from the
// progress listener.
void QVUploadHndler::tellFailed()
{
    if (auto *listener = dynamic_cast<UploadHndlerDelegare *>(m_delegate.data()))
        listener->uploadFailed();
}
