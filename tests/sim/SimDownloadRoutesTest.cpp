// The files the downloads fetch (resource files, cloud files, classroom videos and covers), the cloud
// disk and classroom lists, the parts the file area serves to a resuming download, and the faults that
// break a transfer halfway.
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include "RawHttpConnection.h"
#include "SimByteRanges.h"
#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimStandInFile.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kCloudList = QStringLiteral("brell_spring/rest/download");
const QString kClassroomList = QStringLiteral("brell_spring/rest/courseClassroom");
// A cloud file of the seed's school disk and its size.
const QString kSeedCloudFile = QStringLiteral("20260305_jianghua.docx");
constexpr qint64 kSeedCloudFileSize = 245760;
const QString kSeedCloudFilePath = QStringLiteral("brell_spring/file/download/") + kSeedCloudFile;

struct ByteRangeCase
{
    const char *name;
    QByteArray range;
    QByteArray ifRange; // "match": the file's own ETag
    bool honour;
    int status;
    QByteArray body;
    QByteArray contentRange; // empty: none
};

void PrintTo(const ByteRangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimByteRangesTest : public ::testing::TestWithParam<ByteRangeCase>
{
};

QByteArray simHeader(const sim::SimResponse &response, const QByteArray &name)
{
    for (const auto &[key, value] : response.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

class SimDownloadRoutesTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        support::SimServerFixture::SetUp();
        client = std::make_unique<SimClient>(baseUrl());
        client->signIn(kTeacherAccount, kPassword, 0);
    }

    // A GET with the given extra header lines, sent as written.
    std::optional<RawHttpConnection::Answer> rawGet(const QString &path, const QByteArray &headers = {})
    {
        RawHttpConnection connection(simServer().port());
        EXPECT_TRUE(connection.connected());
        connection.send("GET /" + QUrl::toPercentEncoding(path, "/") + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                        headers + "\r\n");
        return connection.nextAnswer();
    }

    std::unique_ptr<SimClient> client;
};

} // namespace

// One part of a file for a resuming download: the asked part with its Content-Range, 416 past the
// end, the whole file when If-Range names another version, when the range is not a single one, or
// when the server is told to ignore ranges. A server that spliced another version, answered a range it
// cannot serve or got the offsets off by one shows here.
TEST_P(SimByteRangesTest, ServesTheAskedPart)
{
    const ByteRangeCase &c = GetParam();
    sim::SimRequest request;
    request.range = c.range;
    request.ifRange = c.ifRange == "match" ? sim::SimByteRanges::etagOf("0123456789") : c.ifRange;
    sim::SimResponse response = sim::SimResponse::bytes("application/octet-stream", "0123456789");
    sim::SimByteRanges::apply(request, response, c.honour);
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    EXPECT_EQ(simHeader(response, "Content-Range"), c.contentRange);
    EXPECT_EQ(simHeader(response, "ETag"), sim::SimByteRanges::etagOf("0123456789"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimByteRangesTest,
    ::testing::Values(ByteRangeCase{"NoRange", {}, {}, true, 200, "0123456789", {}},
                      ByteRangeCase{"OpenEnded", "bytes=3-", {}, true, 206, "3456789", "bytes 3-9/10"},
                      ByteRangeCase{"Closed", "bytes=3-5", {}, true, 206, "345", "bytes 3-5/10"},
                      ByteRangeCase{"LastByte", "bytes=9-", {}, true, 206, "9", "bytes 9-9/10"},
                      ByteRangeCase{"EndPastFile", "bytes=8-20", {}, true, 206, "89", "bytes 8-9/10"},
                      ByteRangeCase{"AtTheEnd", "bytes=10-", {}, true, 416, {}, "bytes */10"},
                      ByteRangeCase{"SameVersion", "bytes=4-", "match", true, 206, "456789", "bytes 4-9/10"},
                      ByteRangeCase{"OtherVersion", "bytes=4-", "\"old\"", true, 200, "0123456789", {}},
                      ByteRangeCase{"SeveralRanges", "bytes=0-1,4-5", {}, true, 200, "0123456789", {}},
                      ByteRangeCase{"Ignored", "bytes=3-", {}, false, 200, "0123456789", {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct StandInPartCase
{
    const char *name;
    qint64 offset;
    qint64 length;
};

void PrintTo(const StandInPartCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimStandInFileTest : public ::testing::TestWithParam<StandInPartCase>
{
};

// Any part of a stand-in file, made on its own, is that part of the whole file as its lines make it:
// at the start, across the lines where the numbers gain a digit, at the end and past it. A file made
// from the wrong line or offset (which a download would take for a corrupt resume) shows here.
TEST_P(SimStandInFileTest, AnyPartIsThatPartOfTheWholeFile)
{
    const StandInPartCase &c = GetParam();
    const QString name = QStringLiteral("/101/resource/拼音.txt");
    constexpr qint64 kSize = 300000;
    QByteArray whole;
    for (qint64 line = 0; whole.size() < kSize; ++line)
        whole += name.toUtf8() + ' ' + QByteArray::number(line) + '\n';
    whole.truncate(kSize);
    const sim::SimStandInFile file(name, kSize);
    EXPECT_EQ(file.read(c.offset, c.length), c.offset < 0 ? QByteArray() : whole.mid(c.offset, c.length));
}

// The line length here: the name's 24 bytes, a space, the digits and the line end.
INSTANTIATE_TEST_SUITE_P(
    Parts, SimStandInFileTest,
    ::testing::Values(StandInPartCase{"Start", 0, 100}, StandInPartCase{"InsideTheFirstLine", 5, 3},
                      StandInPartCase{"WhereNumbersGetTwoDigits", 9 * 27 + 10, 60},
                      StandInPartCase{"WhereNumbersGetThreeDigits", 10 * 27 + 90 * 28 - 7, 50},
                      StandInPartCase{"DeepInside", 123457, 4096}, StandInPartCase{"End", 299990, 10},
                      StandInPartCase{"PastTheEnd", 299995, 100}, StandInPartCase{"Beyond", 300000, 10},
                      StandInPartCase{"Before", -1, 10}),
    [](const auto &info) { return std::string(info.param.name); });

// The cloud disks: the school's files for flag 0, a class's for flag 1 with its id, none of another
// school's class; the classroom videos of one course in one class. A list that mixed the disks, or let a
// teacher read another school's class, shows here.
TEST_F(SimDownloadRoutesTest, ListsEachDiskAndTheClassroomVideosOfACourse)
{
    const auto list = [&](const QString &path, const sim::SimFields &query) {
        sim::SimFields fields{{QStringLiteral("page"), QStringLiteral("0")},
                              {QStringLiteral("rows"), QStringLiteral("1000")}};
        return client->send("GET", path, fields + query);
    };
    const QJsonArray school =
        list(kCloudList, {{QStringLiteral("flag"), QStringLiteral("0")}}).json().array();
    ASSERT_GE(school.size(), 5);
    for (const QJsonValue &file : school) {
        EXPECT_EQ(file[QStringLiteral("schoolId")].toInteger(), kSchoolA);
        EXPECT_EQ(file[QStringLiteral("flag")].toInteger(), 0);
        for (const char *key : {"name", "nameFile", "size", "createTime", "teacherName"})
            EXPECT_TRUE(file.toObject().contains(QString::fromLatin1(key))) << key;
    }
    const QJsonArray classFiles = list(kCloudList, {{QStringLiteral("flag"), QStringLiteral("1")},
                                                    {QStringLiteral("classesId"), QStringLiteral("1011")}})
                                      .json()
                                      .array();
    ASSERT_GE(classFiles.size(), 5);
    for (const QJsonValue &file : classFiles)
        EXPECT_EQ(file[QStringLiteral("classesId")].toInteger(), 1011);
    EXPECT_EQ(list(kCloudList, {{QStringLiteral("flag"), QStringLiteral("1")},
                                {QStringLiteral("classesId"), QStringLiteral("1021")}})
                  .status,
              403);
    EXPECT_EQ(list(kCloudList, {{QStringLiteral("flag"), QStringLiteral("2")}}).status, 400);

    const QJsonArray videos = list(kClassroomList, {{QStringLiteral("classesId"), QStringLiteral("1011")},
                                                    {QStringLiteral("courseId"), QStringLiteral("501")}})
                                  .json()
                                  .array();
    ASSERT_EQ(videos.size(), 3);
    for (const QJsonValue &video : videos) {
        EXPECT_EQ(video[QStringLiteral("courseId")].toInteger(), 501);
        EXPECT_EQ(video[QStringLiteral("classesId")].toInteger(), 1011);
    }
}

// The files: a resource's by its address (a Chinese name in it too), a cloud file by its stored name,
// each as many bytes as its record says and the same bytes each time; a classroom video and its drawn
// cover; an unknown name is 404. A resumed request gets the rest of the same bytes.
TEST_F(SimDownloadRoutesTest, ServesEachFileWholeOrFromAnOffset)
{
    const SimClient::Answer chinese =
        client->send("GET", QStringLiteral("brell_spring/file/101/resource/拼音复习试卷.txt"));
    EXPECT_EQ(chinese.status, 200);
    EXPECT_EQ(chinese.body.size(), 512);
    EXPECT_EQ(chinese.body,
              sim::SimServer::standInFileBytes(QStringLiteral("/101/resource/拼音复习试卷.txt"), 512));

    const SimClient::Answer cloud = client->send("GET", kSeedCloudFilePath);
    EXPECT_EQ(cloud.status, 200);
    EXPECT_EQ(cloud.body.size(), kSeedCloudFileSize);
    EXPECT_EQ(client->send("GET", kSeedCloudFilePath).body, cloud.body);
    EXPECT_EQ(client->send("GET", QStringLiteral("brell_spring/file/download/none.pdf")).status, 404);

    const std::optional<RawHttpConnection::Answer> rest =
        rawGet(kSeedCloudFilePath, "Range: bytes=1000-\r\n");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, cloud.body.mid(1000));

    const SimClient::Answer video =
        client->send("GET", QStringLiteral("brell_spring/file/101/course/501/classroom/61001.mp4"));
    EXPECT_EQ(video.status, 200);
    EXPECT_EQ(video.body.mid(4, 4), "ftyp") << "an MP4 file";
    const SimClient::Answer cover =
        client->send("GET", QStringLiteral("brell_spring/file/101/course/501/classroom/61001.jpg"));
    EXPECT_FALSE(QImage::fromData(cover.body).isNull());
    EXPECT_EQ(
        client->send("GET", QStringLiteral("brell_spring/file/101/course/502/classroom/61001.mp4")).status,
        404)
        << "a video is found under its own course only";
}

// A resource listed at a gigabyte is served as listed, made as it goes out rather than refused: its last
// bytes, asked for as a resuming download asks, are the file's last lines in order. A server that
// answers 404 above a size it can hold, the demo's listed sizes notwithstanding, fails here.
TEST_F(SimDownloadRoutesTest, ServesAFileListedAtAGigabyte)
{
    constexpr qint64 kListed = 1073741824;
    const QByteArray head = "/101/resource/12006.mp4 ";
    const std::optional<RawHttpConnection::Answer> tail =
        rawGet(QStringLiteral("brell_spring/file/101/resource/12006.mp4"), "Range: bytes=1073740000-\r\n");
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_TRUE(tail->head.contains("Content-Range: bytes 1073740000-1073741823/1073741824"))
        << tail->head.constData();
    ASSERT_EQ(tail->body.size(), kListed - 1073740000);
    const QList<QByteArray> lines = tail->body.split('\n');
    ASSERT_GT(lines.size(), 10);
    qint64 previous = -1;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        ASSERT_TRUE(lines.at(i).startsWith(head)) << lines.at(i).constData();
        const qint64 number = lines.at(i).mid(head.size()).toLongLong();
        if (previous >= 0) {
            EXPECT_EQ(number, previous + 1);
        }
        previous = number;
    }
    EXPECT_EQ(tail->body,
              sim::SimStandInFile(QString::fromUtf8(head.trimmed()), kListed).read(1073740000, 1824));
}

// A cut fault sends the head and the first bytes, then closes the connection; held, it keeps the rest
// until released. An ignore-range fault answers a range with the whole file.
TEST_F(SimDownloadRoutesTest, FaultsCutTheAnswerOrIgnoreTheRange)
{
    const QByteArray whole = client->send("GET", kSeedCloudFilePath).body;
    sim::SimFault cut;
    cut.path = kSeedCloudFilePath;
    cut.cutAfterBytes = 100;
    cut.times = 1;
    simServer().addFault(cut);
    RawHttpConnection connection(simServer().port());
    connection.send("GET /" + kSeedCloudFilePath.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(connection.waitForClose()) << "the answer is cut short of its Content-Length";

    sim::SimFault held = cut;
    held.hold = true;
    simServer().addFault(held);
    QNetworkReply *reply = client->start("GET", kSeedCloudFilePath);
    QINDRA_PUMP_UNTIL(reply->bytesAvailable() >= 100);
    EXPECT_FALSE(reply->isFinished());
    EXPECT_EQ(simServer().releaseHeld(), 1);
    const SimClient::Answer released = SimClient::finish(reply);
    EXPECT_EQ(released.body, whole);

    sim::SimFault ignore;
    ignore.path = kSeedCloudFilePath;
    ignore.ignoreRange = true;
    ignore.times = 1;
    simServer().addFault(ignore);
    const std::optional<RawHttpConnection::Answer> full =
        rawGet(kSeedCloudFilePath, "Range: bytes=1000-\r\n");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    EXPECT_EQ(full->body, whole);
    EXPECT_EQ(simServer().requests(QStringLiteral("GET"), kSeedCloudFilePath).last().range, "bytes=1000-");
}
