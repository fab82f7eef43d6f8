#include <QSignalSpy>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "SimServer.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceDownList.h"
#include "core/resources/QVResourceDownRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

const QString kRecorderFilePattern = QStringLiteral("brell_spring/file/101/resource/:name");
const QString kRecorderCountPattern =
    QStringLiteral("brell_spring/rest/resourceAttachment/download/:resourceId");

// The seed's class resources of class 1011, course 502, as the list receives them.
QVariantMap recorderItem(qint64 id, const char *suffix, qint64 size)
{
    return {{"resourceId", id},
            {"attachment",
             QVariantMap{{"attachmentName", QStringLiteral("%1.%2").arg(id).arg(suffix)},
                         {"attachmentSuffix", suffix},
                         {"attachmentContentType", QString::fromLatin1(suffix) == "pdf" ? "pdf" : "image"},
                         {"attachmentSize", size},
                         {"attachmentWebAddr", QStringLiteral("/101/resource/%1.%2").arg(id).arg(suffix)}}}};
}

class QVResourceDownRecorderTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        support::SimServerFixture::SetUp();
        platform::UserDefaults &store = platform::UserDefaults::standardUserDefaults();
        ASSERT_NO_FATAL_FAILURE(actAs(sim::demo::kTeacherAccount, 0, 101));
        store.setInteger(0, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(QVNotificationNames::kDownloadFinishedNotification),
            [this](const platform::Notification &) { ++posted; });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        support::SimServerFixture::TearDown();
    }

    // Starts the item's download as a resource list of kind 2 does, with no row to tell.
    void start(const QVariantMap &item, const QVariantMap &userInfo)
    {
        engine.setDownloadHndlerInfoWithDictionary(item, userInfo, 2, nullptr);
        ASSERT_TRUE(engine.startDownload());
    }
    int countOf(qint64 id)
    {
        return simServer().data().record("resourceAttachments", id)->value("downloadCount").toInt();
    }
    // The counts of resource `id`: PUTs on its path that name it as "resourceId" too.
    int countPuts(qint64 id)
    {
        int puts = 0;
        for (const sim::SimLogEntry &entry : sim().requests("PUT", kRecorderCountPattern))
            if (entry.path.endsWith("/" + QString::number(id)) &&
                entry.value("resourceId") == QString::number(id))
                ++puts;
        return puts;
    }

    QVDownloadHndler engine;
    int posted = 0;
};

} // namespace

// Two class resources whose downloads end together, with no row or screen left to hear them: each is
// filed once under the list key it was started with, the server counts each once, and
// "downloadFinished" is posted for each. A download started without a list key (not a resource list's)
// is not filed. Recording left to the row, or one count client whose second count cancels the first,
// shows here.
TEST_F(QVResourceDownRecorderTest, FilesAndCountsEachFinishedDownloadOnce)
{
    QVResourceDownRecorder &recorder = QVResourceDownRecorder::of(engine);
    EXPECT_EQ(&QVResourceDownRecorder::of(engine), &recorder);
    QSignalSpy counted(&recorder, &QVResourceDownRecorder::downloadCounted);
    const QVariantMap pdf = recorderItem(12317, "pdf", 1572864);
    const QVariantMap image = recorderItem(12195, "jpg", 512);
    const QVariantMap other = recorderItem(12202, "jpg", 512);
    const int pdfBefore = countOf(12317);
    const int imageBefore = countOf(12195);
    const int otherBefore = countOf(12202);

    sim::SimFault hold;
    hold.path = kRecorderFilePattern;
    hold.hold = true;
    sim().addFault(hold);
    ASSERT_NO_FATAL_FAILURE(start(pdf, QVResourceDownRecorder::downloadUserInfo(pdf, "1011")));
    ASSERT_NO_FATAL_FAILURE(start(image, QVResourceDownRecorder::downloadUserInfo(image, "1011")));
    ASSERT_NO_FATAL_FAILURE(start(other, {{"tag", 12202}}));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 3);
    simServer().clearFaults();
    EXPECT_EQ(simServer().releaseHeld(), 3);
    QINDRA_PUMP_UNTIL(engine.keys().isEmpty() && counted.count() == 2);
    support::pumpEvents();

    QList<qint64> filed;
    for (const QVariant &item : QVResourceDownList::items("1011"))
        filed << item.toMap().value("resourceId").toLongLong();
    std::sort(filed.begin(), filed.end());
    EXPECT_EQ(filed, (QList<qint64>{12195, 12317}));
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(countPuts(12317), 1);
    EXPECT_EQ(countPuts(12195), 1);
    EXPECT_EQ(countPuts(12202), 0);
    EXPECT_EQ(countOf(12317), pdfBefore + 1);
    EXPECT_EQ(countOf(12195), imageBefore + 1);
    EXPECT_EQ(countOf(12202), otherBefore);
}

// A count the server refuses changes neither the list nor the notice, and is not reported as counted.
TEST_F(QVResourceDownRecorderTest, ARefusedCountKeepsTheRecord)
{
    QVResourceDownRecorder &recorder = QVResourceDownRecorder::of(engine);
    QSignalSpy counted(&recorder, &QVResourceDownRecorder::downloadCounted);
    sim().addFault(
        support::answerWith("PUT", kRecorderCountPattern, 403, R"({"success": false, "message": "不允许"})"));
    const QVariantMap image = recorderItem(12195, "jpg", 512);
    ASSERT_NO_FATAL_FAILURE(start(image, QVResourceDownRecorder::downloadUserInfo(image, "1011")));
    QINDRA_PUMP_UNTIL(sim().requests("PUT", kRecorderCountPattern).size() == 1);
    support::pumpEvents();
    EXPECT_EQ(QVResourceDownList::items("1011").size(), 1);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(counted.count(), 0);
}
