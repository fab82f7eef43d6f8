// The message store beside the sqlite3 C library on the same schema (WAL, synchronous=NORMAL, as the
// store opens its file): 10,000 messages of one conversation written in one transaction, and then
// read back in 20-message pages from the newest on, as a chat scrolled to its start reads them. Each
// figure is the median of several rounds; the ratios are of times.
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"

namespace {

const int kMessages = bench::pick<int>(10000, 200);
constexpr int kPage = 20;
const int kRounds = bench::pick<int>(5, 1);
constexpr qint64 kStart = 1773540000000;
const char *const kChatter = "2001";

QList<platform::ImMessage> messages()
{
    QList<platform::ImMessage> result;
    for (int i = 0; i < kMessages; ++i) {
        platform::ImMessage message =
            platform::ImMessage::textMessage(QString::fromLatin1(kChatter), QString::fromLatin1(kChatter),
                                             QStringLiteral("第 %1 条消息，今天的作业已经布置").arg(i));
        message.messageId = QStringLiteral("m%1").arg(i);
        message.timestamp = kStart + qint64(i) * 1000;
        message.ext = {{"name", "王丽"}, {"id", 2001}, {"type", 0}, {"updateTime", "1740873600000"}};
        result.append(message);
    }
    return result;
}

double millis(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

bool exec(sqlite3 *db, const QString &sql)
{
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A file with the store's own schema, written and read through the C library alone.
struct RawFile
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *page = nullptr;

    bool open(const QString &path, const QStringList &schema)
    {
        if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK ||
            !exec(db, QStringLiteral("PRAGMA journal_mode=WAL")) ||
            !exec(db, QStringLiteral("PRAGMA synchronous=NORMAL")))
            return false;
        for (const QString &statement : schema) {
            if (!exec(db, statement))
                return false;
        }
        return sqlite3_prepare_v2(
                   db,
                   "INSERT INTO messages (message_id, chatter, type, sender, receiver, group_sender, "
                   "time_ms, "
                   "kind, delivery_state, is_read, read_acked, delivery_acked, encrypted, text, ext) VALUES "
                   "(?, ?, 0, ?, ?, '', ?, 1, 0, 0, 0, 0, 0, ?, ?)",
                   -1, &insert, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(
                   db,
                   "SELECT message_id, chatter, type, sender, receiver, group_sender, time_ms, kind, "
                   "delivery_state, is_read, read_acked, delivery_acked, encrypted, text, display_name, "
                   "local_path, remote_path, thumbnail_local_path, thumbnail_remote_path, width, height, "
                   "file_length, duration, attachment_status, thumbnail_status, latitude, longitude, "
                   "address, ext FROM messages WHERE chatter = ? AND type = ? AND time_ms < ? "
                   "ORDER BY time_ms DESC, rowid DESC LIMIT ?",
                   -1, &page, nullptr) == SQLITE_OK;
    }
    ~RawFile()
    {
        sqlite3_finalize(insert);
        sqlite3_finalize(page);
        sqlite3_close(db);
    }

    bool write(const QList<platform::ImMessage> &all)
    {
        exec(db, QStringLiteral("BEGIN"));
        for (const platform::ImMessage &m : all) {
            const QByteArray id = m.messageId.toUtf8();
            const QByteArray chatter = m.conversationChatter.toUtf8();
            const QByteArray text = m.bodies.first().text.toUtf8();
            const QByteArray ext = R"({"id":2001,"name":"王丽","type":0,"updateTime":"1740873600000"})";
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 5, m.timestamp);
            sqlite3_bind_text(insert, 6, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 7, ext.constData(), int(ext.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                return false;
            sqlite3_reset(insert);
        }
        return exec(db, QStringLiteral("COMMIT"));
    }

    // Every message, page by page from the newest; how many were read.
    int readAll()
    {
        int read = 0;
        qint64 before = kStart + qint64(kMessages) * 1000;
        for (;;) {
            sqlite3_bind_text(page, 1, kChatter, -1, SQLITE_STATIC);
            sqlite3_bind_int(page, 2, 0);
            sqlite3_bind_int64(page, 3, before);
            sqlite3_bind_int(page, 4, kPage);
            std::vector<QString> texts;
            int rows = 0;
            while (sqlite3_step(page) == SQLITE_ROW) {
                for (int column = 0; column < 29; ++column) {
                    const unsigned char *text = sqlite3_column_text(page, column);
                    texts.push_back(QString::fromUtf8(reinterpret_cast<const char *>(text)));
                }
                before = sqlite3_column_int64(page, 6);
                ++rows;
            }
            sqlite3_reset(page);
            read += rows;
            if (rows < kPage)
                return read;
        }
    }
};

int readAll(platform::ImStore &store)
{
    int read = 0;
    qint64 before = kStart + qint64(kMessages) * 1000;
    for (;;) {
        const QList<platform::ImMessage> page =
            store.messagesBefore(QString::fromLatin1(kChatter), 0, before, kPage);
        read += int(page.size());
        if (page.size() < kPage)
            return read;
        before = page.first().timestamp;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    const QList<platform::ImMessage> all = messages();

    std::vector<double> storeWrites, rawWrites, storeReads, rawReads;
    for (int round = 0; round < kRounds; ++round) {
        const QString path = platform::ImStore::pathForUser(QStringLiteral("user%1").arg(round));
        platform::ImStore store;
        if (!store.open(path)) {
            std::fprintf(stderr, "could not open the store\n");
            return 1;
        }
        bool saved = false;
        storeWrites.push_back(millis([&] { saved = store.saveMessages(all); }));
        int read = 0;
        storeReads.push_back(millis([&] { read = readAll(store); }));
        if (!saved || read != kMessages) {
            std::fprintf(stderr, "the store wrote or read wrong: %d of %d read\n", read, kMessages);
            return 1;
        }

        QStringList schema;
        for (const QVariantList &row : store.database().rows(
                 QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid")))
            schema << row.value(0).toString();
        RawFile raw;
        if (!raw.open(home.path() + QStringLiteral("/raw%1.sqlite").arg(round), schema)) {
            std::fprintf(stderr, "could not open the raw file: %s\n", sqlite3_errmsg(raw.db));
            return 1;
        }
        saved = false;
        rawWrites.push_back(millis([&] { saved = raw.write(all); }));
        rawReads.push_back(millis([&] { read = raw.readAll(); }));
        if (!saved || read != kMessages) {
            std::fprintf(stderr, "the raw file wrote or read wrong: %d of %d read\n", read, kMessages);
            return 1;
        }
    }

    const double storeWrite = bench::median(storeWrites), rawWrite = bench::median(rawWrites);
    const double storeRead = bench::median(storeReads), rawRead = bench::median(rawReads);
    std::printf("%d messages in one transaction: im store %.1f ms, sqlite3 C API %.1f ms\n", kMessages,
                storeWrite, rawWrite);
    std::printf("%d messages read in %d-message pages: im store %.1f ms, sqlite3 C API %.1f ms\n", kMessages,
                kPage, storeRead, rawRead);
    std::printf("ratio write time (ImStore / sqlite3 C API): %.2f\n", storeWrite / rawWrite);
    std::printf("ratio page time (ImStore / sqlite3 C API): %.2f\n", storeRead / rawRead);
    return 0;
}
