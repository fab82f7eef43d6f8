#include "platform/services/XmppImClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <strophe.h>

#include "platform/foundation/SafeSave.h"
#include "platform/net/ServerOrigin.h"
#include "platform/net/UploadContentType.h"
#include "platform/services/ImAttachmentFile.h"
#include "platform/services/ImStore.h"
#include "platform/services/XmppStanzaText.h"

// Attachments: a picture, video or voice clip goes up to the server's upload service before its
// message goes out (a slot asked for over XMPP, then an HTTP PUT), and the message carries the
// address with the file's size, duration, dimensions and thumbnail. A receiver fetches the file only
// from the servers its settings trust with files (scheme, host and port), within the size cap, under a
// name made from a digest of the message id, checked to lie inside the app home.

namespace platform {

namespace {
const char *const kUploadNs = "urn:xmpp:http:upload:0";
} // namespace

bool XmppImClient::needsUpload(const ImMessage &message)
{
    if (message.bodies.isEmpty())
        return false;
    const ImMessageBody &body = message.bodies.first();
    return body.hasAttachment() &&
           (body.remotePath.isEmpty() || (body.hasThumbnail() && !body.thumbnailLocalPath.isEmpty() &&
                                          body.thumbnailRemotePath.isEmpty()));
}

// Asks for a slot for the next file of the message that is not up yet; none left: the message goes
// out.
void XmppImClient::startUpload(const ImMessageKey &key)
{
    const auto it = std::find_if(m_pendingSends.begin(), m_pendingSends.end(),
                                 [&](const PendingSend &p) { return p.key == key; });
    if (it == m_pendingSends.end() || it->upload || !m_conn || !isLoggedIn())
        return;
    const std::optional<ImMessage> kept = m_store.message(key);
    if (!kept)
        return;
    if (!needsUpload(*kept)) {
        it->uploading = false;
        transmit(*it);
        return;
    }
    const ImMessageBody &body = kept->bodies.first();
    const bool thumbnail = !body.remotePath.isEmpty();
    const QFileInfo file(thumbnail ? body.thumbnailLocalPath : body.localPath);
    if (!file.isFile() || file.size() <= 0 || file.size() > kMaxAttachmentBytes) {
        later([this, key] {
            finishSend(key, ImError{ImError::General, QStringLiteral("the file is missing or too large")});
        });
        return;
    }
    const QString iqId = QStringLiteral("slot%1").arg(m_nextId++);
    m_slotRequests.insert(iqId, qMakePair(key, thumbnail));
    xmpp_id_handler_add(
        m_conn,
        [](xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata) {
            static_cast<XmppImClient *>(userdata)->receivedUploadSlot(stanza);
            return 0;
        },
        iqId.toUtf8().constData(), this);
    // The server sees a name made here, never the file's own.
    const QString name =
        QUuid::createUuid().toString(QUuid::Id128) + ImAttachmentFile::suffixOf(body.type, thumbnail);
    sendXml(QStringLiteral("<iq type='get' to='%1' id='%2'><request xmlns='%3' filename='%4' size='%5' "
                           "content-type='%6'/></iq>")
                .arg(m_settings.uploadService.toHtmlEscaped(), iqId, QLatin1String(kUploadNs), name)
                .arg(file.size())
                .arg(UploadContentType::ofFile(file.filePath()).toHtmlEscaped()));
}

void XmppImClient::receivedUploadSlot(xmpp_stanza_t *result)
{
    const auto request = m_slotRequests.take(stanzaAttribute(result, "id"));
    const ImMessageKey key = request.first;
    if (key.messageId.isEmpty())
        return;
    xmpp_stanza_t *slot = xmpp_stanza_get_child_by_name_and_ns(result, "slot", kUploadNs);
    xmpp_stanza_t *put = slot ? xmpp_stanza_get_child_by_name(slot, "put") : nullptr;
    xmpp_stanza_t *get = slot ? xmpp_stanza_get_child_by_name(slot, "get") : nullptr;
    const QUrl putUrl(stanzaAttribute(put, "url"), QUrl::StrictMode);
    const QUrl getUrl(stanzaAttribute(get, "url"), QUrl::StrictMode);
    if (stanzaAttribute(result, "type") != QLatin1String("result") || !isServedFile(putUrl) ||
        !isServedFile(getUrl)) {
        finishSend(key, ImError{ImError::General, QStringLiteral("the upload service refused the file")});
        return;
    }
    // Only the headers the upload protocol allows travel with the file.
    QList<QPair<QByteArray, QByteArray>> headers;
    for (xmpp_stanza_t *child = xmpp_stanza_get_children(put); child; child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        const QByteArray header = stanzaAttribute(child, "name").toLatin1();
        if (name && qstrcmp(name, "header") == 0 &&
            (header.compare("Authorization", Qt::CaseInsensitive) == 0 ||
             header.compare("Cookie", Qt::CaseInsensitive) == 0 ||
             header.compare("Expires", Qt::CaseInsensitive) == 0))
            headers.append(qMakePair(header, stanzaText(child).simplified().toLatin1()));
    }
    putFile(key, request.second, putUrl, getUrl, headers);
}

void XmppImClient::putFile(const ImMessageKey &key, bool thumbnail, const QUrl &put, const QUrl &get,
                           const QList<QPair<QByteArray, QByteArray>> &headers)
{
    const auto it = std::find_if(m_pendingSends.begin(), m_pendingSends.end(),
                                 [&](const PendingSend &p) { return p.key == key; });
    const std::optional<ImMessage> kept = hasStore() ? m_store.message(key) : std::nullopt;
    if (it == m_pendingSends.end() || !kept)
        return;
    const ImMessageBody &body = kept->bodies.first();
    QFile file(thumbnail ? body.thumbnailLocalPath : body.localPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxAttachmentBytes) {
        finishSend(key, ImError{ImError::General, QStringLiteral("the file cannot be read")});
        return;
    }
    std::shared_ptr<HttpRequest> request(new HttpRequest(put), HttpRequestDeleter());
    request->setMethod("PUT");
    for (const auto &header : headers)
        request->setRequestHeader(header.first, header.second);
    // The upload service hands the file out under the type its slot was asked with, which the same
    // bytes gave.
    const QByteArray bytes = file.readAll();
    request->setBody(bytes, UploadContentType::ofData(bytes).toLatin1());
    HttpRequest *raw = request.get();
    const Progress progress = it->progress;
    if (!thumbnail && progress)
        raw->setUploadProgressHandler([progress](qint64 done, qint64 total) {
            if (total > 0)
                progress(float(done) / float(total) * 0.9f);
        });
    const auto done = [this, key, thumbnail, get, raw] {
        const auto pending = std::find_if(m_pendingSends.begin(), m_pendingSends.end(),
                                          [&](const PendingSend &p) { return p.key == key; });
        if (pending == m_pendingSends.end() || pending->upload.get() != raw)
            return;
        const int status = raw->state() == HttpRequest::State::Finished ? raw->responseStatusCode() : 0;
        pending->upload.reset();
        std::optional<ImMessage> current = hasStore() ? m_store.message(key) : std::nullopt;
        if (!current)
            return;
        if (status != 200 && status != 201) {
            finishSend(key, ImError{ImError::General, QStringLiteral("the file did not go up")});
            return;
        }
        (thumbnail ? current->bodies[0].thumbnailRemotePath : current->bodies[0].remotePath) =
            get.toString(QUrl::FullyEncoded);
        m_store.saveMessage(*current);
        startUpload(key);
    };
    raw->setFinishedHandler(done);
    raw->setFailedHandler(done);
    it->upload = std::move(request);
    raw->start();
}

// A file address this client fetches or uploads to: on one of the servers trusted with files.
bool XmppImClient::isServedFile(const QUrl &url) const
{
    return ServerOrigin::anyServes(m_settings.fileServers, url);
}

QString XmppImClient::attachmentFolder() const
{
    return QFileInfo(ImStore::pathForUser(m_storeUser)).absolutePath() + QStringLiteral("/files");
}

void XmppImClient::asyncFetchMessageThumbnail(const ImMessage &message, Progress progress,
                                              MessageCompletion completion)
{
    fetch(message, true, std::move(progress), std::move(completion));
}

void XmppImClient::asyncFetchMessageAttachment(const ImMessage &message, Progress progress,
                                               MessageCompletion completion)
{
    fetch(message, false, std::move(progress), std::move(completion));
}

void XmppImClient::fetch(const ImMessage &message, bool thumbnail, Progress progress,
                         MessageCompletion completion)
{
    const std::optional<ImMessage> kept = m_messages.fetchable(message, thumbnail);
    const ImMessageBody body = kept ? kept->bodies.first() : ImMessageBody();
    const QUrl url(thumbnail && !body.thumbnailRemotePath.isEmpty() ? body.thumbnailRemotePath
                                                                    : body.remotePath,
                   QUrl::StrictMode);
    const ImMessageKey id = ImMessageKey::of(message);
    const QString key = id.text() + (thumbnail ? QStringLiteral("#thumbnail") : QString());
    if (!kept || !isServedFile(url) || m_downloads.contains(key)) {
        m_messages.refuseFetch(message, completion);
        return;
    }
    m_messages.markFetching(*kept, thumbnail);

    std::shared_ptr<HttpRequest> request(new HttpRequest(url), HttpRequestDeleter());
    request->setMaxResponseBytes(kMaxAttachmentBytes);
    HttpRequest *raw = request.get();
    const auto done = [this, id, key, thumbnail, raw, progress, completion] {
        const std::shared_ptr<HttpRequest> keep = m_downloads.take(key);
        std::optional<ImMessage> current = hasStore() ? m_store.message(id) : std::nullopt;
        if (!keep || !current)
            return;
        // The name is made here, from a digest of the message's whole key: the id is the sender's choice,
        // and another sender's message with the same id has a file of its own.
        const std::optional<QString> path =
            ImAttachmentFile::pathFor(attachmentFolder(), id.text(), current->bodies[0].type, thumbnail);
        ImErrorOpt failure;
        if (raw->state() != HttpRequest::State::Finished || raw->responseStatusCode() != 200) {
            failure = ImError{ImError::NotFound, QStringLiteral("the file could not be fetched")};
        } else if (!path) {
            failure = ImError{ImError::General, QStringLiteral("the file has no place in the app home")};
        } else {
            QDir().mkpath(attachmentFolder());
            if (!SafeSave::write(*path, raw->responseData()))
                failure = ImError{ImError::General, QStringLiteral("the file could not be kept")};
        }
        m_messages.finishFetch(*current, thumbnail, path.value_or(QString()), failure, progress, completion);
    };
    raw->setFinishedHandler(done);
    raw->setFailedHandler(done);
    m_downloads.insert(key, std::move(request));
    raw->start();
}

} // namespace platform
