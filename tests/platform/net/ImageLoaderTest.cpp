#include <memory>
#include <ostream>
#include <utility>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QSemaphore>

#include <gtest/gtest.h>

#include "platform/net/ImageLoader.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "support/TestServerFixture.h"

using platform::ImageLoader;
using support::TestHttpServer;
using support::TestResponse;

namespace {
QByteArray pngOf(const QColor &color)
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

class ImageLoaderTest : public support::TestServerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(support::TestServerFixture::SetUp());
        loader = std::make_unique<ImageLoader>();
        placeholder = QImage(1, 1, QImage::Format_ARGB32);
        placeholder.fill(Qt::gray);
        TestResponse png = TestResponse::text(pngOf(Qt::red), 200, "image/png");
        server->setResponse(QStringLiteral("/file/a.png"), png);
    }

    void TearDown() override
    {
        // Whatever failed on the way, held decoders are let go before the loader waits for its pool; the
        // gate they wait on is the fixture's, so it outlives every decoder thread.
        letDecodersGo();
        loader.reset();
        support::TestServerFixture::TearDown();
    }

    // Occupies every decoder thread until letDecodersGo(): what the loader hands its pool meanwhile waits.
    void holdDecoders()
    {
        const int threads = loader->decoders().maxThreadCount();
        decodersHeld += threads;
        for (int i = 0; i < threads; ++i)
            loader->decoders().start([this] { decoderGate.acquire(); });
    }

    void letDecodersGo()
    {
        decoderGate.release(decodersHeld);
        decodersHeld = 0;
    }

    // Loads `address` that is in no memory: the placeholder at once, then what the loader delivers.
    QImage loadFetched(const QUrl &address)
    {
        bool called = false;
        QImage delivered;
        EXPECT_EQ(loader->load(address, placeholder, &ownerA,
                               [&](const QImage &image) {
                                   delivered = image;
                                   called = true;
                               }),
                  placeholder);
        EXPECT_TRUE(support::pumpUntil([&] { return called; }));
        return delivered;
    }

    // Declared before the loader, so that it goes after it too.
    QSemaphore decoderGate;
    int decodersHeld = 0;
    std::unique_ptr<ImageLoader> loader;
    QImage placeholder;
    int ownerA = 0;
    int ownerB = 0;
};
} // namespace

// First load shows the placeholder and delivers the picture later; the next load comes from memory at
// once; after the memory is cleared (a new start) it comes from the disk cache under Library/Caches
// without asking the server again.
TEST_F(ImageLoaderTest, PlaceholderThenMemoryThenDisk)
{
    QImage delivered;
    int calls = 0;
    const QImage first =
        loader->load(url(QStringLiteral("/file/a.png")), placeholder, &ownerA, [&](const QImage &image) {
            delivered = image;
            ++calls;
        });
    EXPECT_EQ(first, placeholder);
    QINDRA_PUMP_UNTIL(calls == 1);
    ASSERT_FALSE(delivered.isNull());
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::red));

    const QImage second = loader->load(url(QStringLiteral("/file/a.png")), placeholder, &ownerA,
                                       [&](const QImage &) { ++calls; });
    EXPECT_EQ(second.pixelColor(0, 0), QColor(Qt::red));

    EXPECT_TRUE(ImageLoader::diskCacheFile(url(QStringLiteral("/file/a.png")))
                    .startsWith(homePath() + QStringLiteral("/Library/Caches/")));
    EXPECT_TRUE(QFile::exists(ImageLoader::diskCacheFile(url(QStringLiteral("/file/a.png")))));
    loader->clearMemory();
    EXPECT_EQ(loadFetched(url(QStringLiteral("/file/a.png"))).pixelColor(0, 0), QColor(Qt::red));
    support::pumpEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server->requestCount(), 1);
    EXPECT_EQ(loader->memoryCachedImage(url(QStringLiteral("/file/a.png"))).pixelColor(0, 0),
              QColor(Qt::red));
}

// A picture in the disk cache is read and decoded off the main thread too: while the decoders are busy the
// load shows its placeholder and nobody hears of the picture. A screen closed meanwhile hears nothing and
// its file stays; the screen still open gets its picture, and the server is never asked. A loader that
// goes while a read waits delivers nothing.
TEST_F(ImageLoaderTest, CachedPicturesAreReadOffTheMainThreadAndAClosedScreenHearsNothing)
{
    const QUrl closed = url(QStringLiteral("/file/a.png"));
    const QUrl open = url(QStringLiteral("/file/b.png"));
    ASSERT_TRUE(QDir().mkpath(ImageLoader::diskCachePath()));
    for (const auto &[address, color] :
         {std::pair{closed, QColor(Qt::red)}, std::pair{open, QColor(Qt::blue)}}) {
        QFile file(ImageLoader::diskCacheFile(address));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngOf(color));
    }
    holdDecoders();
    int callsClosed = 0;
    QImage delivered;
    EXPECT_EQ(loader->load(closed, placeholder, &ownerA, [&](const QImage &) { ++callsClosed; }),
              placeholder);
    EXPECT_EQ(loader->load(open, placeholder, &ownerB, [&](const QImage &image) { delivered = image; }),
              placeholder);
    support::pumpEvents();
    EXPECT_TRUE(delivered.isNull()) << "read on the main thread while the decoders were busy";
    EXPECT_EQ(loader->loadsInFlight(), 2);

    loader->cancelAll(&ownerA);
    letDecodersGo();
    QINDRA_PUMP_UNTIL(!delivered.isNull());
    loader->decoders().waitForDone();
    support::pumpEvents();
    EXPECT_EQ(callsClosed, 0);
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(loader->loadsInFlight(), 0);
    EXPECT_TRUE(QFile::exists(ImageLoader::diskCacheFile(closed)));
    EXPECT_EQ(server->requestCount(), 0);

    loader->clearMemory();
    holdDecoders();
    int callsLate = 0;
    loader->load(closed, placeholder, &ownerA, [&](const QImage &) { ++callsLate; });
    letDecodersGo();
    loader.reset();
    support::pumpEvents();
    EXPECT_EQ(callsLate, 0);
}

// Two views asking for one address share one request; a view that goes away (cancelAll for its
// owner) gets no callback, while the other still does.
TEST_F(ImageLoaderTest, SharedRequestAndCancelByOwner)
{
    server->setResponse(QStringLiteral("/file/a.png"),
                        TestResponse::text(pngOf(Qt::blue), 200, "image/png").held());
    int callsA = 0;
    int callsB = 0;
    loader->load(url(QStringLiteral("/file/a.png")), placeholder, &ownerA, [&](const QImage &) { ++callsA; });
    loader->load(url(QStringLiteral("/file/a.png")), placeholder, &ownerB, [&](const QImage &) { ++callsB; });
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    loader->cancelAll(&ownerA);
    server->releaseHeld();
    QINDRA_PUMP_UNTIL(callsB == 1);
    support::pumpEvents();
    EXPECT_EQ(callsA, 0);
    EXPECT_EQ(server->requestCount(), 1);
}

// A fetched picture is decoded off the main thread: while the decoders are busy the main thread goes on
// and nobody hears of the picture yet. A screen closed meanwhile hears nothing when the decode lands, and
// the cache folder removed meanwhile (a test's home, a sign-out) is not made again; the screen still
// open gets its picture. A loader that goes while a decode waits delivers nothing.
TEST_F(ImageLoaderTest, PicturesDecodeOffTheMainThreadAndAClosedScreenHearsNothing)
{
    server->setResponse(QStringLiteral("/file/b.png"), TestResponse::text(pngOf(Qt::blue), 200, "image/png"));
    const QUrl closed = url(QStringLiteral("/file/a.png"));
    const QUrl open = url(QStringLiteral("/file/b.png"));
    holdDecoders();
    int callsClosed = 0;
    QImage delivered;
    loader->load(closed, placeholder, &ownerA, [&](const QImage &) { ++callsClosed; });
    loader->load(open, placeholder, &ownerB, [&](const QImage &image) { delivered = image; });
    QINDRA_PUMP_UNTIL(server->requestCount() == 2 &&
                      (loader->bytesReceived(closed) == pngOf(Qt::red).size() || callsClosed > 0) &&
                      (loader->bytesReceived(open) == pngOf(Qt::blue).size() || !delivered.isNull()));
    support::pumpEvents();
    EXPECT_TRUE(delivered.isNull()) << "decoded on the main thread while the decoders were busy";
    EXPECT_EQ(loader->loadsInFlight(), 2);

    loader->cancelAll(&ownerA);
    ASSERT_TRUE(QDir(ImageLoader::diskCachePath()).removeRecursively());
    letDecodersGo();
    QINDRA_PUMP_UNTIL(!delivered.isNull());
    QINDRA_PUMP_UNTIL(loader->loadsInFlight() == 0);
    loader->decoders().waitForDone();
    support::pumpEvents();
    EXPECT_EQ(callsClosed, 0);
    EXPECT_EQ(delivered.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(QDir(ImageLoader::diskCachePath()).exists());

    loader->clearMemory();
    holdDecoders();
    int callsLate = 0;
    loader->load(closed, placeholder, &ownerA, [&](const QImage &) { ++callsLate; });
    QINDRA_PUMP_UNTIL(server->requestCount() == 3 &&
                      (loader->bytesReceived(closed) == pngOf(Qt::red).size() || callsLate > 0));
    support::pumpEvents();
    letDecodersGo();
    loader.reset();
    support::pumpEvents();
    EXPECT_EQ(callsLate, 0);
}

// An error page or a body that is no picture delivers a null image and is not cached, so the next
// load asks the server again instead of showing a broken picture for good.
TEST_F(ImageLoaderTest, FailuresAreNotCached)
{
    server->setResponse(QStringLiteral("/file/missing.png"),
                        TestResponse::text(pngOf(Qt::red), 404, "image/png"));
    server->setResponse(QStringLiteral("/file/garbage.png"),
                        TestResponse::text("not a picture", 200, "image/png"));
    for (const QString &path : {QStringLiteral("/file/missing.png"), QStringLiteral("/file/garbage.png")}) {
        for (int round = 1; round <= 2; ++round) {
            bool called = false;
            QImage delivered(1, 1, QImage::Format_ARGB32);
            loader->load(url(path), placeholder, &ownerA, [&](const QImage &image) {
                delivered = image;
                called = true;
            });
            QINDRA_PUMP_UNTIL(called);
            EXPECT_TRUE(delivered.isNull()) << path.toStdString();
            EXPECT_EQ(server->requestsTo(path).size(), round);
        }
        EXPECT_FALSE(QFile::exists(ImageLoader::diskCacheFile(url(path))));
    }
}

// A picture address (a list's, a page's, an avatar) whose server answers 302 to another server, on
// another loopback address or another port, is no picture: a null image, nothing cached, and the
// other server never asked. A redirect on the same server still loads. Would catch a picture fetched
// and kept from whatever host a redirect names.
TEST_F(ImageLoaderTest, ARedirectToAnotherServerIsNoPicture)
{
    TestHttpServer otherAddress(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    TestHttpServer otherPort;
    ASSERT_TRUE(otherAddress.isListening() && otherPort.isListening());
    const TestResponse png = TestResponse::text(pngOf(Qt::blue), 200, "image/png");
    for (TestHttpServer *elsewhere : {&otherAddress, &otherPort})
        elsewhere->setDefaultResponse(png);
    const auto redirect = [](const QString &to) {
        TestResponse moved = TestResponse::text({}, 302);
        moved.headers = {{"Location", to.toLatin1()}};
        return moved;
    };
    server->setResponse(QStringLiteral("/file/host.png"),
                        redirect(otherAddress.address() + QStringLiteral("/file/x.png")));
    server->setResponse(QStringLiteral("/file/port.png"),
                        redirect(otherPort.address() + QStringLiteral("/file/x.png")));
    server->setResponse(QStringLiteral("/file/here.png"), redirect(QStringLiteral("/file/a.png")));

    for (const QString &path : {QStringLiteral("/file/host.png"), QStringLiteral("/file/port.png")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(loadFetched(url(path)).isNull());
        EXPECT_FALSE(QFile::exists(ImageLoader::diskCacheFile(url(path))));
    }
    EXPECT_EQ(otherAddress.requestCount(), 0);
    EXPECT_EQ(otherPort.requestCount(), 0);
    EXPECT_EQ(loadFetched(url(QStringLiteral("/file/here.png"))).pixelColor(0, 0), QColor(Qt::red));
}

// A picture whose answer is longer than the loader's limit is refused as it arrives: a null image and
// nothing cached, though the bytes would decode (a picture followed by padding). One of exactly the
// limit loads. Would catch picture loads read whole whatever their size.
TEST_F(ImageLoaderTest, PictureOverTheSizeLimitIsRefused)
{
    const QByteArray picture = pngOf(Qt::red);
    loader->setMaxImageBytes(picture.size());
    server->setResponse(QStringLiteral("/file/big.png"),
                        TestResponse::text(picture + QByteArray(16, '\0'), 200, "image/png"));
    ASSERT_FALSE(QImage::fromData(picture + QByteArray(16, '\0')).isNull());
    for (const QString &path : {QStringLiteral("/file/a.png"), QStringLiteral("/file/big.png")}) {
        const bool fits = path.endsWith(QStringLiteral("a.png"));
        bool called = false;
        QImage delivered;
        loader->load(url(path), placeholder, &ownerA, [&](const QImage &image) {
            delivered = image;
            called = true;
        });
        QINDRA_PUMP_UNTIL(called);
        EXPECT_EQ(delivered.isNull(), !fits) << path.toStdString();
        EXPECT_EQ(QFile::exists(ImageLoader::diskCacheFile(url(path))), fits) << path.toStdString();
    }
}

// A cached file longer than any answer the loader keeps was not written by it: it is not read whole
// but fetched again, like a file that does not decode, though its bytes would decode (a picture
// followed by padding). Would catch a cache read whole whatever its size at the first show.
TEST_F(ImageLoaderTest, CachedFileOverTheSizeLimitIsFetchedAgain)
{
    const QByteArray picture = pngOf(Qt::red);
    loader->setMaxImageBytes(picture.size());
    const QUrl address = url(QStringLiteral("/file/a.png"));
    ASSERT_TRUE(QDir().mkpath(ImageLoader::diskCachePath()));
    for (const QByteArray &kept : {picture + QByteArray(16, '\0'), QByteArray("no picture")}) {
        QFile file(ImageLoader::diskCacheFile(address));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kept);
        file.close();
        loader->clearMemory();
        EXPECT_EQ(loadFetched(address).pixelColor(0, 0), QColor(Qt::red));
        file.open(QIODevice::ReadOnly);
        EXPECT_EQ(file.readAll(), picture) << "the answer replaces the file";
    }
    EXPECT_EQ(server->requestCount(), 2);
}

// A server that keeps its answers alive with a byte now and then: six loads are as many as one server
// gets at once, so the seventh waits. Each byte restarts the idle time-out, so only the deadline (the
// REST client's) ends the six, exactly when due, with a null picture; then the seventh is asked for.
// Meanwhile a picture of another server loads at once. Would catch loads without a deadline (the six
// stay open and the seventh is never asked for) and one queue for all servers (the other server's
// picture waits behind the slow one).
TEST_F(ImageLoaderTest, ADrippingServerHoldsNeitherItsQueueNorOtherServers)
{
    const QByteArray picture = pngOf(Qt::green);
    const auto slowPath = [](int n) { return QStringLiteral("/file/slow%1.png").arg(n); };
    for (int n = 0; n < ImageLoader::kMaxConcurrent; ++n)
        server->setResponse(slowPath(n), TestResponse::text(picture, 200, "image/png").dripped());
    server->setResponse(slowPath(ImageLoader::kMaxConcurrent), TestResponse::text(picture, 200, "image/png"));
    TestHttpServer other(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(other.isListening());
    other.setResponse(QStringLiteral("/file/b.png"), TestResponse::text(pngOf(Qt::blue), 200, "image/png"));

    QList<QImage> delivered(ImageLoader::kMaxConcurrent + 1);
    QList<bool> called(ImageLoader::kMaxConcurrent + 1, false);
    for (int n = 0; n <= ImageLoader::kMaxConcurrent; ++n)
        loader->load(url(slowPath(n)), placeholder, &ownerA, [&, n](const QImage &image) {
            delivered[n] = image;
            called[n] = true;
        });
    QINDRA_PUMP_UNTIL(server->requestCount() == ImageLoader::kMaxConcurrent);

    QImage otherPicture;
    loader->load(QUrl(other.address() + QStringLiteral("/file/b.png")), placeholder, &ownerB,
                 [&](const QImage &image) { otherPicture = image; });
    QINDRA_PUMP_UNTIL(!otherPicture.isNull());
    EXPECT_EQ(otherPicture.pixelColor(0, 0), QColor(Qt::blue));

    // One byte every 5 s keeps each load inside its 10 s idle time-out until the deadline.
    qint64 elapsed = 0;
    for (qint64 received = 1; elapsed + 5000 < ImageLoader::kDeadlineMSecs; ++received) {
        advance(5000);
        elapsed += 5000;
        server->dripBytes(1);
        for (int n = 0; n < ImageLoader::kMaxConcurrent; ++n)
            QINDRA_PUMP_UNTIL(loader->bytesReceived(url(slowPath(n))) == received);
        ASSERT_FALSE(called.contains(true)) << "ended after " << elapsed << " ms";
    }
    EXPECT_EQ(server->requestCount(), ImageLoader::kMaxConcurrent);
    advance(ImageLoader::kDeadlineMSecs - elapsed - 1);
    support::pumpEvents();
    EXPECT_FALSE(called.contains(true));
    advance(1);
    for (int n = 0; n < ImageLoader::kMaxConcurrent; ++n) {
        EXPECT_TRUE(called[n]) << n;
        EXPECT_TRUE(delivered[n].isNull()) << n;
    }

    QINDRA_PUMP_UNTIL(called[ImageLoader::kMaxConcurrent]);
    EXPECT_EQ(delivered[ImageLoader::kMaxConcurrent].pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(server->requestsTo(slowPath(ImageLoader::kMaxConcurrent)).size(), 1);
}

namespace {
struct OversizedPicture
{
    const char *name;
    const char *hex; // what the server answers or the cache holds
};

class ImageLoaderOversizedTest : public ImageLoaderTest,
                                 public ::testing::WithParamInterface<OversizedPicture>
{
protected:
    QByteArray picture() const { return QByteArray::fromHex(GetParam().hex); }
};
} // namespace

// A few dozen bytes whose header asks for a side no camera makes (the first a fuzzer found: 68 bytes
// decoding to 130 MB) are refused unread, whether a server answers them or the disk cache holds them:
// the answer is delivered as no picture and not kept, the cached file is fetched again. Would catch
// pictures decoded whatever their header says.
TEST_P(ImageLoaderOversizedTest, IsRefusedBeforeDecoding)
{
    const QUrl answered = url(QStringLiteral("/file/big"));
    server->setResponse(QStringLiteral("/file/big"), TestResponse::text(picture(), 200, "image/bmp"));
    EXPECT_TRUE(loadFetched(answered).isNull());
    EXPECT_FALSE(QFile::exists(ImageLoader::diskCacheFile(answered)));

    const QUrl cached = url(QStringLiteral("/file/a.png"));
    ASSERT_TRUE(QDir().mkpath(ImageLoader::diskCachePath()));
    QFile file(ImageLoader::diskCacheFile(cached));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(picture());
    file.close();
    EXPECT_EQ(loadFetched(cached).pixelColor(0, 0), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ImageLoaderOversizedTest,
    ::testing::Values(
        OversizedPicture{
            "bitmap_16_million_wide",
            "424d4600000000000000367e00252800000001fff70002000000010018000000000000130b80000000000046"
            "00000000000000367e0025280000000000003affffff072a"},
        OversizedPicture{"png_40000_wide",
                         "89504e470d0a1a0a0000000d4948445200009c40000001f40802000000d12adfcd0000"
                         "000b49444154789c63604005000010000139bd8f650000000049454e44ae426082"},
        OversizedPicture{
            "bitmap_40000_high",
            "424d46000000000000003600000028000000f4010000409c0000010018000000000000000000130b0000130b"
            "0000000000000000000000000000000000000000000000000000"}),
    [](const ::testing::TestParamInfo<OversizedPicture> &info) { return std::string(info.param.name); });

namespace {
struct CoverCase
{
    const char *name;
    QSize picture;  // as the server answers it
    QSize cover;    // what the view asks to cover (invalid: the whole picture)
    QSize expected; // as delivered, fetched and from the disk cache alike
};

void PrintTo(const CoverCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImageLoaderCoverTest : public ImageLoaderTest, public ::testing::WithParamInterface<CoverCase>
{
protected:
    // Loads `address` for `cover` that is in no memory: what the loader delivers later.
    QImage loadCovering(const QUrl &address, const QSize &cover)
    {
        bool called = false;
        QImage delivered;
        EXPECT_EQ(loader->load(
                      address, placeholder, &ownerA,
                      [&](const QImage &image) {
                          delivered = image;
                          called = true;
                      },
                      cover),
                  placeholder);
        EXPECT_TRUE(support::pumpUntil([&] { return called; }));
        return delivered;
    }
};

QByteArray pngSized(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}
} // namespace

// A view that draws a picture small asks for the size it covers: the picture comes decoded just large
// enough to cover it, proportions kept and never enlarged, whether fetched or read from the disk cache;
// it is kept in memory under that size only, so a view that shows the whole picture still gets it whole,
// from the same cached file without asking the server again. Would catch a sized load decoded whole
// (the memory cache holding full photos for thumbnails), and a sized picture handed to a whole one's view.
TEST_P(ImageLoaderCoverTest, DecodesJustLargeEnoughToCover)
{
    const CoverCase &c = GetParam();
    server->setResponse(QStringLiteral("/file/photo.png"),
                        TestResponse::text(pngSized(c.picture), 200, "image/png"));
    const QUrl photo = url(QStringLiteral("/file/photo.png"));

    EXPECT_EQ(loadCovering(photo, c.cover).size(), c.expected) << "fetched";
    EXPECT_EQ(loader->memoryCachedImage(photo, c.cover).size(), c.expected);
    loader->clearMemory();
    EXPECT_EQ(loadCovering(photo, c.cover).size(), c.expected) << "from the disk cache";
    if (c.cover.isValid()) {
        EXPECT_TRUE(loader->memoryCachedImage(photo).isNull()) << "the sized picture kept as the whole one";
        EXPECT_EQ(loadCovering(photo, QSize()).size(), c.picture) << "the whole picture";
    }
    EXPECT_EQ(server->requestCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageLoaderCoverTest,
    ::testing::Values(
        CoverCase{"wide_photo_in_a_square_tile", QSize(640, 360), QSize(60, 60), QSize(106, 60)},
        CoverCase{"tall_photo_in_a_square_tile", QSize(360, 640), QSize(60, 60), QSize(60, 106)},
        CoverCase{"wide_photo_in_a_wide_strip", QSize(640, 360), QSize(320, 40), QSize(320, 180)},
        CoverCase{"photo_smaller_than_asked", QSize(40, 30), QSize(60, 60), QSize(40, 30)},
        CoverCase{"whole_photo", QSize(640, 360), QSize(), QSize(640, 360)}),
    [](const ::testing::TestParamInfo<CoverCase> &info) { return std::string(info.param.name); });
