#pragma once

#include <map>
#include <memory>

#include <QObject>
#include <QString>
#include <QVariantMap>

class HSHttpClient;
class QVDownloadHndler;

// Records each finished resource download of one download queue, once, whether or not the row or the
// screen that started it is still there: the item joins the downloaded-resources list under the list
// key the download was started with, the server counts the download (PUT
// rest/resourceAttachment/download/<resourceId>), and "downloadFinished" is posted. The three steps
// run at once; the count's answer does not hold up the other two. Downloads started without a list
// key (the cloud disks') are not resource downloads and are left alone.
//
// The recorder is the queue's child, made on first use; the shared queue's lives for the whole run.
class QVResourceDownRecorder : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kTagKey = "tag";
    static constexpr const char *kListKeyKey = "listKey";

    // The recorder of `engine`, made now if it has none.
    static QVResourceDownRecorder &of(QVDownloadHndler &engine);
    // The user info a resource list gives the download of `item`: its "tag" (the resource id) and the
    // list key the finished download is filed under.
    static QVariantMap downloadUserInfo(const QVariantMap &item, const QString &listKey);

    ~QVResourceDownRecorder() override;

Q_SIGNALS:
    // The item was added to the downloaded-resources list.
    void downloadRecorded(const QVariantMap &item, int type, const QString &listKey);
    // The server accepted the count of the item's download.
    void downloadCounted(const QVariantMap &item, int type);

private:
    explicit QVResourceDownRecorder(QVDownloadHndler &engine);
    void record(const QVariantMap &item, int type, const QVariantMap &userInfo);
    void sendCount(const QVariantMap &item, int type);
    void countAnswered(int request, const QVariantMap &item, int type, const QVariant &answer);

    // One client per count, so that counts of downloads that end together do not cancel each other.
    std::map<int, std::unique_ptr<HSHttpClient>> m_countHttpClients;
    int m_nextCount = 0;
};
