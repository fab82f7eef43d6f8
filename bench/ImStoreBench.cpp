// A 20-message page of a 100,000-message conversation read through ImStore, beside the same query
// through the sqlite3 C API on the same file, as a ratio of times per page. Pages are read at ten
// points spread over the conversation so that no single page stays hot.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"

namespace {

const int kMessages = bench::pick<int>(100000, 1000);
constexpr int kPage = 20;
const int kRounds = bench::pick<int>(2000, 20);
constexpr qint64 kStart = 1773540000000;

double medianMicros(int rounds, const std::function<void(int)> &run)
{
    std::vector<double> times;
    for (int batch = 0; batch < bench::pick(7, 1); ++batch) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            run(i);
        times.push_back(timer.nsecsElapsed() / 1000.0 / rounds);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

qint64 pageTime(int round)
{
    return kStart + qint64(((round % 10) + 1) * (kMessages / 11)) * 1000;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());

    platform::ImStore store;
    const QString path = platform::ImStore::pathForUser(QStringLiteral("3001"));
    if (!store.open(path)) {
        std::fprintf(stderr, "could not open the store\n");
        return 1;
    }
    store.database().exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < kMessages; ++i) {
        platform::ImMessage message =
            platform::ImMessage::textMessage(QStringLiteral("2001"), QStringLiteral("2001"),
                                             QStringLiteral("第 %1 条消息，今天的作业已经布置").arg(i));
        message.messageId = QStringLiteral("m%1").arg(i);
        message.timestamp = kStart + qint64(i) * 1000;
        message.ext = {{"name", "王丽"}, {"id", 2001}, {"type", 0}, {"updateTime", "1740873600000"}};
        store.saveMessage(message);
    }
    store.database().exec(QStringLiteral("COMMIT"));

    int checksum = 0;
    const double viaStore = medianMicros(kRounds, [&](int round) {
        checksum += int(store.messagesBefore(QStringLiteral("2001"), 0, pageTime(round), kPage).size());
    });

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3_open_v2 failed\n");
        return 1;
    }
    const char *query =
        "SELECT message_id, chatter, type, sender, receiver, group_sender, time_ms, kind, "
        "delivery_state, is_read, read_acked, delivery_acked, encrypted, text, display_name, "
        "local_path, remote_path, thumbnail_local_path, thumbnail_remote_path, width, height, "
        "file_length, duration, attachment_status, thumbnail_status, latitude, longitude, "
        "address, ext FROM messages WHERE chatter = ? AND type = ? AND time_ms < ? "
        "ORDER BY time_ms DESC, rowid DESC LIMIT ?";
    const double viaC = medianMicros(kRounds, [&](int round) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, query, -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, "2001", -1, SQLITE_STATIC);
        sqlite3_bind_int(statement, 2, 0);
        sqlite3_bind_int64(statement, 3, pageTime(round));
        sqlite3_bind_int(statement, 4, kPage);
        std::vector<QString> texts;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 29; ++column) {
                const unsigned char *text = sqlite3_column_text(statement, column);
                texts.push_back(QString::fromUtf8(reinterpret_cast<const char *>(text)));
            }
        }
        checksum += int(texts.size() / 29);
        sqlite3_finalize(statement);
    });
    sqlite3_close(db);

    std::printf(
        "im store, 20-message page of %d: %.1f us; sqlite3 C API, same query: %.1f us (%d rows read)\n",
        kMessages, viaStore, viaC, checksum);
    std::printf("ratio page time (ImStore / sqlite3 C API): %.2f\n", viaStore / viaC);
    return 0;
}
