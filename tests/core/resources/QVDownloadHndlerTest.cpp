#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "SimByteRanges.h"
#include "SimServer.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVDownloadProgressDelegate.h"
#include "core/resources/QVResourceTool.h"
#include "platform/net/HttpRequest.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"
#include "support/TestHttpServer.h"

namespace {

const QString kHndlerAddress = QStringLiteral("/101/resource/12002.xlsx");
const QString kHndlerPath = QStringLiteral("brell_spring/file/101/resource/12002.xlsx");
constexpr qint64 kHndlerSize = 20480;
constexpr qint64 kHndlerCut = 5000;

// A resource item as the resource list receives it, for the seed's 20 KB spreadsheet unless told
// otherwise.
QVariantMap hndlerItem(qint64 resourceId = 12002, const QVariant &size = kHndlerSize,
                       const QString &address = kHndlerAddress)
{
    QVariantMap attachment{{"attachmentName", "古诗两首教案.xlsx"},
                           {"attachmentSuffix", "xlsx"},
                           {"attachmentContentType", "xls"},
                           {"attachmentWebAddr", address}};
    if (size.isValid())
        attachment.insert("attachmentSize", size);
    return {{"resourceId", resourceId}, {"attachment", attachment}};
}

QByteArray hndlerFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records what a row would be told.
class HndlerReceiver : public QObject, public QVDownloadProgressDelegate
{
public:
    void setProgress(double progress) override { reported.append(progress); }
    void downloadStopped(double progress) override { stopped.append(progress); }
    QList<double> reported;
    QList<double> stopped;
};

class QVDownloadHndlerTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        support::SimServerFixture::SetUp();
        resource_session::signInAs(0, 2001);
        tempPath = QVResourceTool::getResourceTempPathWithFileName(QStringLiteral("2_12002.xlsx"));
        finalPath = QVResourceTool::getResourcePathWithFileName(QStringLiteral("2_12002.xlsx"));
        finished = std::make_unique<QSignalSpy>(&engine, &QVDownloadHndler::downloadFinished);
        stopped = std::make_unique<QSignalSpy>(&engine, &QVDownloadHndler::downloadStopped);
    }
    void TearDown() override
    {
        finished.reset();
        stopped.reset();
        support::SimServerFixture::TearDown();
    }

    void start(const QVariantMap &item, int type = 2)
    {
        engine.setDownloadHndlerInfoWithDictionary(item, {{"tag", item.value("resourceId")}}, type,
                                                   &receiver);
        ASSERT_TRUE(engine.startDownload());
    }
    int ends() const { return int(finished->count() + stopped->count()); }

    // Downloads the first kHndlerCut bytes and loses the connection.
    void downloadPart()
    {
        sim::SimFault cut;
        cut.path = kHndlerPath;
        cut.cutAfterBytes = kHndlerCut;
        cut.times = 1;
        sim().addFault(cut);
        start(hndlerItem());
        QINDRA_PUMP_UNTIL(ends() == 1);
        ASSERT_EQ(stopped->count(), 1);
        ASSERT_EQ(QFileInfo(tempPath).size(), kHndlerCut);
    }

    const QByteArray expected = sim::SimServer::standInFileBytes(kHndlerAddress, kHndlerSize);
    // The user's folders of this test's home, known once the user is signed in.
    QString tempPath;
    QString finalPath;
    QVDownloadHndler engine;
    HndlerReceiver receiver;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QSignalSpy> stopped;
};

} // namespace

// A download of resource 12002 from the class list (kind 2) writes 2_12002.xlsx into the user's
// temporary folder and moves it into the user's download folder only once whole; the row hears 1 only
// then. A row told 1 by the bytes alone, or a file that lands before it is checked, shows here.
TEST_F(QVDownloadHndlerTest, MovesOnlyTheWholeFileIntoTheDownloadFolder)
{
    start(hndlerItem());
    QINDRA_PUMP_UNTIL(ends() == 1);
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(finished->first().at(2).toString(), finalPath);
    EXPECT_TRUE(finalPath.contains(QStringLiteral("/Documents/Download/Folder_2001/")));
    EXPECT_EQ(hndlerFile(finalPath), expected);
    EXPECT_FALSE(QFileInfo::exists(tempPath));
    EXPECT_FALSE(QFileInfo::exists(platform::HttpRequest::resumeValidatorPath(tempPath)));
    ASSERT_FALSE(receiver.reported.isEmpty());
    EXPECT_EQ(receiver.reported.last(), 1.0);
    for (qsizetype i = 0; i + 1 < receiver.reported.size(); ++i)
        EXPECT_LT(receiver.reported.at(i), 1.0) << "reported whole before the file was in place";
    EXPECT_FALSE(engine.isDownloading());
}

// A download broken off continues from its part, asking only for the missing bytes and only of the
// version it started; when the server answers the range with the whole file it starts over cleanly; an
// error page never becomes the file and leaves the part alone.
struct HndlerResumeCase
{
    const char *name;
    std::function<void(sim::SimFault &)> resumeFault; // null: the server answers normally
    bool completes;
};

void PrintTo(const HndlerResumeCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVDownloadHndlerResumeTest : public QVDownloadHndlerTest,
                                   public ::testing::WithParamInterface<HndlerResumeCase>
{
};

TEST_P(QVDownloadHndlerResumeTest, ResumesFromThePart)
{
    ASSERT_NO_FATAL_FAILURE(downloadPart());
    EXPECT_NEAR(receiver.stopped.value(0), double(kHndlerCut) / kHndlerSize, 1e-9);
    EXPECT_FALSE(QFileInfo::exists(finalPath));

    if (GetParam().resumeFault) {
        sim::SimFault fault;
        fault.path = kHndlerPath;
        fault.times = 1;
        GetParam().resumeFault(fault);
        sim().addFault(fault);
    }
    start(hndlerItem());
    QINDRA_PUMP_UNTIL(ends() == 2);
    const sim::SimLogEntry resumed = sim().requests(QStringLiteral("GET"), kHndlerPath).last();
    EXPECT_EQ(resumed.range, "bytes=5000-");
    EXPECT_EQ(resumed.ifRange, sim::SimByteRanges::etagOf(expected));
    if (GetParam().completes) {
        EXPECT_EQ(finished->count(), 1);
        EXPECT_EQ(hndlerFile(finalPath), expected);
    } else {
        EXPECT_EQ(stopped->count(), 2);
        EXPECT_FALSE(QFileInfo::exists(finalPath));
        EXPECT_EQ(hndlerFile(tempPath), expected.left(kHndlerCut)) << "the part is left as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QVDownloadHndlerResumeTest,
                         ::testing::Values(HndlerResumeCase{"Continues", nullptr, true},
                                           HndlerResumeCase{"StartsOverOnAWholeAnswer",
                                                            [](sim::SimFault &f) { f.ignoreRange = true; },
                                                            true},
                                           HndlerResumeCase{"ErrorPage",
                                                            [](sim::SimFault &f) {
                                                                f.status = 500;
                                                                f.contentType = "text/html";
                                                                f.body = "<html>server error</html>";
                                                            },
                                                            false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Only a file of the announced size reaches the download folder: a server file longer or shorter than
// "attachmentSize" is dropped, part and all, so that a resume cannot loop on it; without a size (0 or
// none) the answer's own length is the check. A file of the wrong size taken for the resource shows
// here.
struct HndlerSizeCase
{
    const char *name;
    QVariant announced;
    bool lands;
};

void PrintTo(const HndlerSizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVDownloadHndlerSizeTest : public QVDownloadHndlerTest,
                                 public ::testing::WithParamInterface<HndlerSizeCase>
{
};

TEST_P(QVDownloadHndlerSizeTest, LandsOnlyAtTheAnnouncedSize)
{
    start(hndlerItem(12002, GetParam().announced));
    QINDRA_PUMP_UNTIL(ends() == 1);
    EXPECT_EQ(finished->count(), GetParam().lands ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(finalPath), GetParam().lands);
    if (!GetParam().lands) {
        EXPECT_FALSE(QFileInfo::exists(tempPath));
        EXPECT_EQ(receiver.stopped.value(0, -1), 0.0);
    }
    for (double progress : std::as_const(receiver.reported))
        EXPECT_TRUE(progress < 1.0 || GetParam().lands);
}

INSTANTIATE_TEST_SUITE_P(Cases, QVDownloadHndlerSizeTest,
                         ::testing::Values(HndlerSizeCase{"Announced", kHndlerSize, true},
                                           HndlerSizeCase{"AnnouncedLarger", 30000, false},
                                           HndlerSizeCase{"AnnouncedSmaller", 100, false},
                                           HndlerSizeCase{"Zero", 0, true},
                                           HndlerSizeCase{"None", QVariant(), true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The resource's file server answers 302 to another server, on another loopback address or another
// port of this one, that would hand out a file of the right size: the download stops as any failed one
// does, the other server never hears of it, and nothing reaches the download folder. A redirect on the
// file server itself still lands the file. Would catch a download that follows a redirect to whatever
// host it names and keeps that host's file as the resource.
struct HndlerRedirectCase
{
    const char *name;
    const char *host; // empty: the file server itself
    bool lands;
};

void PrintTo(const HndlerRedirectCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVDownloadHndlerRedirectTest : public QVDownloadHndlerTest,
                                     public ::testing::WithParamInterface<HndlerRedirectCase>
{
};

TEST_P(QVDownloadHndlerRedirectTest, StaysOnTheFileServer)
{
    const HndlerRedirectCase &c = GetParam();
    std::unique_ptr<support::TestHttpServer> elsewhere;
    QByteArray location = '/' + kHndlerPath.toLatin1();
    if (*c.host) {
        elsewhere =
            std::make_unique<support::TestHttpServer>(nullptr, QHostAddress(QString::fromLatin1(c.host)));
        ASSERT_TRUE(elsewhere->isListening());
        elsewhere->setDefaultResponse(support::TestResponse::text(expected, 200, "application/octet-stream"));
        location = (elsewhere->address() + QStringLiteral("/12002.xlsx")).toLatin1();
    }
    sim::SimFault moved;
    moved.path = kHndlerPath;
    moved.status = 302;
    moved.headers = {{"Location", location}};
    moved.times = 1;
    sim().addFault(moved);
    start(hndlerItem());
    QINDRA_PUMP_UNTIL(ends() == 1);
    EXPECT_EQ(finished->count(), c.lands ? 1 : 0);
    EXPECT_EQ(hndlerFile(finalPath), c.lands ? expected : QByteArray());
    if (elsewhere) {
        EXPECT_EQ(elsewhere->requestCount(), 0);
    }
    if (!c.lands) {
        EXPECT_EQ(stopped->count(), 1);
        EXPECT_EQ(receiver.stopped.value(0, -1), 0.0);
        EXPECT_FALSE(engine.isDownloading());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QVDownloadHndlerRedirectTest,
                         ::testing::Values(HndlerRedirectCase{"OtherAddress", "127.0.0.2", false},
                                           HndlerRedirectCase{"OtherPort", "127.0.0.1", false},
                                           HndlerRedirectCase{"SameServer", "", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// One request per kind and resource id: while the first waits, a second start does nothing and the
// item counts as downloading; the same resource in another kind is a download of its own; a pause
// cancels it and the next start queues it again.
TEST_F(QVDownloadHndlerTest, KeepsOneRequestPerKindAndResource)
{
    sim::SimFault hold;
    hold.path = kHndlerPath;
    hold.hold = true;
    sim().addFault(hold);
    start(hndlerItem());
    EXPECT_TRUE(engine.isDownloading()) << "a queued download counts as running";
    EXPECT_FALSE(engine.startDownload());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_FALSE(engine.startDownload());
    start(hndlerItem(), 1);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 2);
    EXPECT_EQ(engine.keys(), (QStringList{"2_12002.xlsx", "1_12002.xlsx"}));

    engine.setDownloadHndlerInfoWithDictionary(hndlerItem(), {}, 2, &receiver);
    engine.pauseDownLoad();
    EXPECT_FALSE(engine.isDownloading());
    EXPECT_EQ(engine.keys(), QStringList{"1_12002.xlsx"});
    EXPECT_TRUE(engine.startDownload());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 3);
    EXPECT_EQ(sim().requests(QStringLiteral("GET"), kHndlerPath).size(), 3);
    simServer().clearFaults();
    simServer().releaseHeld();
    QINDRA_PUMP_UNTIL(ends() == 2);
    EXPECT_EQ(hndlerFile(finalPath), expected);
}

// Both files of a transfer must lie inside the app home, whatever named them: a transfer whose part
// or whose whole file would land outside it is refused before any request, and nothing is written.
TEST_F(QVDownloadHndlerTest, RefusesFilesOutsideTheHome)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const std::optional<QVDownloadHndler::Transfer> transfer =
        QVDownloadHndler::resourceTransfer(2, hndlerItem());
    ASSERT_TRUE(transfer);
    const QString steppedOut = QFileInfo(finalPath).absolutePath() + QStringLiteral("/../../../../") +
                               QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/stepped.xlsx");
    for (const QString &outside : {elsewhere.path() + QStringLiteral("/plain.xlsx"), steppedOut}) {
        for (const bool part : {true, false}) {
            QVDownloadHndler::Transfer hostile = *transfer;
            (part ? hostile.tempPath : hostile.finalPath) = outside;
            EXPECT_FALSE(engine.start(hostile, &receiver)) << outside.toStdString() << part;
        }
    }
    support::pumpEvents();
    EXPECT_TRUE(engine.keys().isEmpty());
    EXPECT_TRUE(sim().requests(QStringLiteral("GET"), kHndlerPath).isEmpty());
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// At most five downloads run; the sixth waits in the queue until one ends. While it waits it counts as
// downloading and a second start of it does nothing: it goes out once. A waiting download taken for
// stopped, or queued twice, shows here.
TEST_F(QVDownloadHndlerTest, RunsFiveAndQueuesTheSixth)
{
    sim::SimFault hold;
    hold.path = QStringLiteral("brell_spring/file/101/resource/:name");
    hold.hold = true;
    sim().addFault(hold);
    const auto item = [](qint64 id) {
        return hndlerItem(id, 0, QStringLiteral("/101/resource/%1.xlsx").arg(id));
    };
    for (qint64 id = 12001; id <= 12006; ++id)
        start(item(id));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 5);
    support::pumpEvents();
    EXPECT_EQ(simServer().heldCount(), 5);
    EXPECT_EQ(engine.queue().runningCount(), 5);
    EXPECT_EQ(engine.queue().waitingCount(), 1);
    EXPECT_TRUE(engine.isDownloading()) << "the waiting sixth counts as downloading";
    EXPECT_FALSE(engine.startDownload());
    EXPECT_EQ(engine.queue().waitingCount(), 1);
    EXPECT_EQ(engine.keys().size(), 6);

    EXPECT_EQ(simServer().releaseHeld(1), 1);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 5 && engine.queue().waitingCount() == 0);
    EXPECT_EQ(sim().requests(QStringLiteral("GET"), hold.path).last().path,
              QStringLiteral("brell_spring/file/101/resource/12006.xlsx"));
    simServer().clearFaults();
    simServer().releaseHeld();
    QINDRA_PUMP_UNTIL(ends() == 6);
    qsizetype sixth = 0;
    for (const sim::SimLogEntry &request : sim().requests(QStringLiteral("GET"), hold.path))
        sixth += request.path == QStringLiteral("brell_spring/file/101/resource/12006.xlsx");
    EXPECT_EQ(sixth, 1) << "the sixth went out twice";
}

// A time-out is tried again twice, from the part on disk, then the download stops with its part kept.
TEST_F(QVDownloadHndlerTest, RetriesATimeOutTwice)
{
    sim::SimFault hold;
    hold.path = kHndlerPath;
    hold.hold = true;
    sim().addFault(hold);
    start(hndlerItem());
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QINDRA_PUMP_UNTIL(sim().requests(QStringLiteral("GET"), kHndlerPath).size() == attempt);
        EXPECT_EQ(stopped->count(), 0);
        advance(platform::HttpRequest::kDefaultTimeoutMSecs + 1);
    }
    QINDRA_PUMP_UNTIL(stopped->count() == 1);
    EXPECT_EQ(sim().requests(QStringLiteral("GET"), kHndlerPath).size(), 3);
    EXPECT_FALSE(engine.isDownloading());
    simServer().clearFaults();
}

// Server values never name a file outside its folder: the resource id must be a whole number, else the
// item gets no local file and nothing is requested; a suffix that is not one of the row's type is left
// off the name.
struct HndlerNameCase
{
    const char *name;
    QVariant resourceId;
    QVariant suffix;
    QString expected; // empty: no local file
};

void PrintTo(const HndlerNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVDownloadHndlerNameTest : public ::testing::TestWithParam<HndlerNameCase>
{
};

TEST_P(QVDownloadHndlerNameTest, NamesTheLocalFile)
{
    const HndlerNameCase &c = GetParam();
    QVariantMap item{
        {"attachment", QVariantMap{{"attachmentSuffix", c.suffix}, {"attachmentContentType", "pdf"}}}};
    if (c.resourceId.isValid())
        item.insert("resourceId", c.resourceId);
    const std::optional<QString> name = QVDownloadHndler::localFileName(2, item);
    EXPECT_EQ(name.value_or(QString()), c.expected);
    EXPECT_EQ(QVDownloadHndler::resourceTransfer(2, item).has_value(), !c.expected.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, QVDownloadHndlerNameTest,
                         ::testing::Values(HndlerNameCase{"Number", 345, "pdf", "2_345.pdf"},
                                           HndlerNameCase{"WholeDouble", 345.0, "pdf", "2_345.pdf"},
                                           HndlerNameCase{"Digits", "345", "PDF", "2_345.pdf"},
                                           HndlerNameCase{"Fraction", 345.5, "pdf", ""},
                                           HndlerNameCase{"PathInId", "../../345", "pdf", ""},
                                           HndlerNameCase{"NoId", QVariant(), "pdf", ""},
                                           HndlerNameCase{"Negative", "-3", "pdf", ""},
                                           HndlerNameCase{"PathInSuffix", 345, "pdf/../../x", "2_345"},
                                           HndlerNameCase{"DotSuffix", 345, "..", "2_345"},
                                           HndlerNameCase{"EmptySuffix", 345, "", "2_345"},
                                           HndlerNameCase{"NumberSuffix", 345, 7, "2_345"}),
                         [](const auto &info) { return std::string(info.param.name); });
