/*
 * Carries a list key from the start of a download to its end: downloadUserInfo packs it into the
 * user info, the queue's finished signal brings that map along, and record unpacks it to file the
 * item. The count requests run on their own, each with a numbered client that countAnswered looks
 * up and retires. A queue's recorder has to be made through of() before a download ends, as only
 * signals emitted after its constructor has connected reach it.
 */
#include "core/resources/QVResourceDownRecorder.h"

#include "core/HSHttpClient.h"
#include "core/QVNotificationNames.h"
#include "core/VariantValue.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceDownList.h"
#include "platform/foundation/NotificationCenter.h"

// Looks for a recorder among the engine's direct children first, so repeated calls share one
// object. A second recorder on the same queue would file and count each finish twice.
QVResourceDownRecorder &QVResourceDownRecorder::of(QVDownloadHndler &engine)
{
    if (auto *recorder = engine.findChild<QVResourceDownRecorder *>(QString(), Qt::FindDirectChildrenOnly))
        return *recorder;
    // The constructor passes the engine on as QObject parent, which deletes the recorder with
    // itself; callers hold a reference and must not delete it.
    return *new QVResourceDownRecorder(engine);
}

QVariantMap QVResourceDownRecorder::downloadUserInfo(const QVariantMap &item, const QString &listKey)
{
    return {{QString::fromLatin1(kTagKey), item.value(QStringLiteral("resourceId"))},
            {QString::fromLatin1(kListKeyKey), listKey}};
}

QVResourceDownRecorder::QVResourceDownRecorder(QVDownloadHndler &engine) : QObject(&engine)
{
    connect(&engine, &QVDownloadHndler::downloadFinished, this,
            [this](const QVariantMap &item, int type, const QString &, const QVariantMap &userInfo) {
                record(item, type, userInfo);
            });
}

QVResourceDownRecorder::~QVResourceDownRecorder() = default;

void QVResourceDownRecorder::record(const QVariantMap &item, int type, const QVariantMap &userInfo)
{
    // A missing key reads as an invalid variant and fails this type test, which is how downloads
    // without a list are passed over. An empty text is still a text and is filed under the empty
    // key.
    const QVariant listKey = userInfo.value(QString::fromLatin1(kListKeyKey));
    if (listKey.typeId() != QMetaType::QString)
        return;
    // A failed write holds back only this signal; the count and the notification below still go
    // out.
    if (QVResourceDownList::appendItem(item, listKey.toString()))
        Q_EMIT downloadRecorded(item, type, listKey.toString());
    sendCount(item, type);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kDownloadFinishedNotification));
}

void QVResourceDownRecorder::sendCount(const QVariantMap &item, int type)
{
    const QString resourceId = VariantValue::textValue(item.value(QStringLiteral("resourceId")));
    // Numbers start at 1 and go up with each count, so a late answer cannot be matched to the
    // client of another download.
    const int request = ++m_nextCount;
    auto client = std::make_unique<HSHttpClient>();
    HSHttpClient *raw = client.get();
    // The client goes into the map before its request starts: the map keeps it alive after this
    // method returns, and an answer that came during the call itself would already find its entry.
    m_countHttpClients[request] = std::move(client);
    raw->httpResqustSessionWithUrlString(
        QStringLiteral("rest/resourceAttachment/download/%1").arg(HSHttpClient::pathSegment(resourceId)),
        QStringLiteral("PUT"), {{QStringLiteral("resourceId"), resourceId}},
        [this, request, item, type](const QVariant &answer) { countAnswered(request, item, type, answer); },
        [this, request, item, type](const platform::HttpError &) { countAnswered(request, item, type, {}); });
}

// Success and failure both end here, a failure with an empty answer. Whichever comes first removes
// the entry, so a second call for the same number does nothing.
void QVResourceDownRecorder::countAnswered(int request, const QVariantMap &item, int type,
                                           const QVariant &answer)
{
    const auto found = m_countHttpClients.find(request);
    if (found == m_countHttpClients.end())
        return;
    // The client is inside its block: it goes on the next turn.
    QMetaObject::invokeMethod(
        this, [client = std::shared_ptr<HSHttpClient>(std::move(found->second))] {}, Qt::QueuedConnection);
    // The entry's pointer is empty by now, as the client has moved into the queued call; erasing
    // it destroys nothing that is still running.
    m_countHttpClients.erase(found);
    // A failure or any other answer changes nothing: the list and the notice do not depend on it.
    if (answer.typeId() == QMetaType::QVariantMap &&
        VariantValue::boolValue(answer.toMap().value(QStringLiteral("success"))))
        Q_EMIT downloadCounted(item, type);
}
