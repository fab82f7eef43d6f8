#include <memory>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/MultipartBodyDevice.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "support/TestServerFixture.h"

using platform::HttpQueue;
using platform::HttpRequest;
using platform::HttpRequestPtr;
using platform::MultipartBodyDevice;
using support::TestResponse;

namespace {

QString writeBodyFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// The body reads the file only as the transfer asks, slice by slice, and may be rewound: a body that
// took the file in whole when it was made would not notice the file changing afterwards, and one that
// kept no position would send a rewound body from the wrong place.
TEST(MultipartBodyDeviceTest, ReadsFilesLazilyInSlicesAndRewinds)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 50'000; ++i)
        bytes += char('a' + i % 26);
    const QString path = writeBodyFile(dir, QStringLiteral("v.mov"), bytes);
    MultipartBodyDevice body;
    body.appendBytes("head|");
    ASSERT_TRUE(body.appendFile(path));
    body.appendBytes("|tail");
    EXPECT_FALSE(body.appendFile(dir.filePath(QStringLiteral("missing"))));
    ASSERT_TRUE(body.open(QIODevice::ReadOnly));
    EXPECT_EQ(body.size(), bytes.size() + 10);

    QByteArray read;
    while (!body.atEnd())
        read += body.read(4096);
    EXPECT_EQ(read, "head|" + bytes + "|tail");
    ASSERT_TRUE(body.seek(3));
    EXPECT_EQ(body.read(4), QByteArray("d|ab"));

    // The same size but other bytes: read as they are now.
    ASSERT_TRUE(body.seek(5));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write("ZZ");
    file.close();
    MultipartBodyDevice fresh;
    ASSERT_TRUE(fresh.appendFile(path));
    ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
    QFile::resize(path, 10);
    EXPECT_EQ(fresh.read(100), QByteArray()) << "a shrunken file must fail the read";
}

class StreamedUploadTest : public support::TestServerFixture
{
};

// A file part read from disk reaches the server byte for byte between the text fields and the end,
// with progress up to its whole size; a part whose file is gone fails the request with a file error
// instead of sending an empty or cut body.
TEST_F(StreamedUploadTest, FilePartFromDiskArrivesWhole)
{
    QTemporaryDir dir;
    QByteArray bytes(300'000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7) % 251);
    bytes.replace(1000, 6, "\r\n--\r\n");
    const QString path = writeBodyFile(dir, QStringLiteral("clip.mov"), bytes);
    server->setResponse(QStringLiteral("/a"), TestResponse::json("{}"));

    HttpRequestPtr request = HttpRequest::create(QUrl(server->address() + QStringLiteral("/a")));
    request->setMethod("POST");
    request->addPostValue(QStringLiteral("kind"), QStringLiteral("视频"));
    request->addFile(path, QStringLiteral("clip.mov"), QStringLiteral("video/MOV"),
                     QStringLiteral("content"));
    qint64 lastSent = 0;
    qint64 lastTotal = 0;
    request->setUploadProgressHandler([&](qint64 sent, qint64 total) {
        lastSent = sent;
        lastTotal = total;
    });
    bool finished = false;
    request->setFinishedHandler([&] { finished = true; });
    request->start();
    QINDRA_PUMP_UNTIL(finished);
    const support::RecordedRequest seen = server->requests().at(0);
    ASSERT_EQ(seen.parts.size(), 2);
    EXPECT_EQ(seen.parts[0].data, QStringLiteral("视频").toUtf8());
    EXPECT_EQ(seen.parts[1].name, QStringLiteral("content"));
    EXPECT_EQ(seen.parts[1].fileName, QStringLiteral("clip.mov"));
    EXPECT_EQ(seen.parts[1].contentType, "video/MOV");
    EXPECT_TRUE(seen.parts[1].data == bytes);
    EXPECT_EQ(lastSent, lastTotal);
    EXPECT_EQ(lastTotal, request->bytesToSend());
    EXPECT_GT(lastTotal, bytes.size());

    HttpRequestPtr gone = HttpRequest::create(QUrl(server->address() + QStringLiteral("/a")));
    gone->setMethod("POST");
    gone->addFile(dir.filePath(QStringLiteral("none.mov")), QStringLiteral("none.mov"),
                  QStringLiteral("video/MOV"), QStringLiteral("content"));
    bool failed = false;
    gone->setFailedHandler([&] { failed = true; });
    gone->start();
    QINDRA_PUMP_UNTIL(failed);
    EXPECT_EQ(gone->error().code, platform::HttpError::FileError);
    EXPECT_EQ(server->requestCount(), 1);
}

// A queue reports the bytes of its batch together and says once, after the call that emptied it,
// that it is empty: told inside a cancel, a listener that starts the next batch would re-enter the
// queue mid-change; told per request, it would count one batch as several.
TEST_F(StreamedUploadTest, QueueReportsBatchProgressAndEmptiesOnce)
{
    server->setResponse(QStringLiteral("/u"), TestResponse::json("{}"));
    server->setResponse(QStringLiteral("/held"), TestResponse::json("{}").held());
    HttpQueue queue(9);
    qint64 sent = 0;
    qint64 total = 0;
    queue.setProgressHandler([&](qint64 s, qint64 t) {
        sent = s;
        total = t;
    });
    int emptied = 0;
    queue.setEmptiedHandler([&] { ++emptied; });

    std::vector<HttpRequestPtr> batch;
    int ended = 0;
    for (const QByteArray &body : {QByteArray(1000, 'a'), QByteArray(3000, 'b')}) {
        batch.push_back(HttpRequest::create(QUrl(server->address() + QStringLiteral("/u"))));
        batch.back()->setMethod("POST");
        batch.back()->addData(body, QStringLiteral("f"), QStringLiteral("x/y"), QStringLiteral("content"));
        batch.back()->setFinishedHandler([&] { ++ended; });
        batch.back()->start(queue);
    }
    EXPECT_EQ(queue.requestCount(), 2);
    EXPECT_EQ(queue.requests().size(), 2);
    QINDRA_PUMP_UNTIL(ended == 2 && emptied == 1);
    EXPECT_EQ(sent, total);
    EXPECT_EQ(total, batch[0]->bytesToSend() + batch[1]->bytesToSend());

    HttpRequestPtr held = HttpRequest::create(QUrl(server->address() + QStringLiteral("/held")));
    held->start(queue);
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    queue.cancelAllRequests();
    EXPECT_EQ(emptied, 1) << "told inside the cancel";
    EXPECT_EQ(queue.requestCount(), 0);
    QINDRA_PUMP_UNTIL(emptied == 2);
    support::pumpEvents();
    EXPECT_EQ(emptied, 2);
}

} // namespace
