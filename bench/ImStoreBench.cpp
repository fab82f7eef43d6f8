// The message store beside the sqlite3 C library on the same schema (WAL, synchronous=NORMAL, as the
// store opens its file): 10,000 messages of one class group (texts of a few dozen senders, each carrying
// its sender's card, some pictures and voice clips) written in one transaction, then read back in
// 20-message pages from the newest on, as a chat scrolled to its start reads them; the reference reads
// the columns a chat row shows and parses the sender cards of a page once each. Then the opening of a
// conversation (its unread count and latest message, the read mark, the newest page) at 100, 10,000 and
// 100,000 messages: it must cost the same however long the history. Each figure is the median of several
// rounds; the ratios are of times.
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"

namespace {

using platform::ImMessage;
using platform::ImMessageBody;

const int kMessages = bench::pick<int>(10000, 200);
constexpr int kPage = 20;
const int kRounds = bench::pick<int>(5, 1);
constexpr qint64 kStart = 1773540000000;
const char *const kChatter = "group-3001";
constexpr int kSenders = 36;
// The sizes of history a conversation is opened at, and how many of its newest messages are unread.
const std::vector<int> kOpeningSizes = bench::pick<std::vector<int>>({100, 10000, 100000}, {100, 2000});
constexpr int kOpeningUnread = 5;
const int kOpeningRounds = bench::pick<int>(21, 3);

const QStringList kSurnames = {QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"),
                               QStringLiteral("刘"), QStringLiteral("陈"), QStringLiteral("杨")};
const QStringList kGivenNames = {QStringLiteral("丽"), QStringLiteral("伟"), QStringLiteral("芳"),
                                 QStringLiteral("静"), QStringLiteral("磊"), QStringLiteral("欣怡")};

// The card a member's messages carry: a teacher or a parent, with a photo for most.
QVariantMap senderCard(int sender)
{
    QVariantMap card{{QStringLiteral("name"), kSurnames.at(sender % 6) + kGivenNames.at(sender / 6 % 6)},
                     {QStringLiteral("id"), 2001 + sender},
                     {QStringLiteral("type"), sender < 4 ? 1 : 0},
                     {QStringLiteral("updateTime"), QString::number(1740873600000LL + sender * 86400000LL)}};
    if (sender % 5 != 0)
        card.insert(QStringLiteral("photo"),
                    QStringLiteral("https://files.qindra.test/photos/%1.jpg").arg(2001 + sender));
    if (sender < 4)
        card.insert(QStringLiteral("subject"), QStringLiteral("数学"));
    return card;
}

// Message `i` of a conversation: mostly texts of varied length, every tenth a picture, every fifteenth a
// voice clip; the sender picked so that a page holds a handful of them.
ImMessage historyMessage(const QString &chatter, int i, qint64 time)
{
    const int sender = (i * 7 + i / 13) % kSenders;
    const QString member = QString::number(2001 + sender);
    ImMessage message = ImMessage::textMessage(
        chatter, chatter,
        QStringLiteral("第 %1 条：今天的作业已经布置，请家长督促孩子按时完成").left(8 + (i * 11) % 24).arg(i),
        ImMessage::GroupChat);
    message.messageId = QStringLiteral("%1-m%2").arg(chatter).arg(i);
    message.groupSenderName = member;
    message.to = chatter;
    message.timestamp = time;
    message.isRead = true;
    message.deliveryState = ImMessage::Delivered;
    ImMessageBody &body = message.bodies.first();
    if (i % 10 == 3) {
        body = ImMessageBody{};
        body.type = ImMessageBody::Image;
        body.remotePath = QStringLiteral("https://files.qindra.test/chat/%1.jpg").arg(i);
        body.thumbnailRemotePath = QStringLiteral("https://files.qindra.test/chat/%1-thumb.jpg").arg(i);
        body.width = 1080;
        body.height = 1440 - (i % 3) * 360;
        body.fileLength = 300000 + i % 1000;
    } else if (i % 15 == 7) {
        body = ImMessageBody{};
        body.type = ImMessageBody::Voice;
        body.remotePath = QStringLiteral("https://files.qindra.test/chat/%1.amr").arg(i);
        body.duration = 2 + i % 40;
        body.fileLength = 1600 * body.duration;
    }
    message.ext = senderCard(sender);
    return message;
}

QList<ImMessage> history(const QString &chatter, int count)
{
    QList<ImMessage> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(historyMessage(chatter, i, kStart + qint64(i) * 1000));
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

QString columnText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// A card as compact JSON, written directly as a C programmer would write it for a map of texts and
// numbers (the store writes its cards so too; going through QJsonObject would convert each map twice).
QByteArray cardJson(const QVariantMap &card)
{
    QByteArray json("{");
    for (auto it = card.cbegin(); it != card.cend(); ++it) {
        if (json.size() > 1)
            json += ',';
        json += '"' + it.key().toUtf8() + "\":";
        const QVariant &value = it.value();
        if (value.typeId() != QMetaType::QString) {
            json += QByteArray::number(value.toLongLong());
            continue;
        }
        json += '"';
        for (const char c : value.toString().toUtf8()) {
            if (c == '"' || c == '\\')
                json += '\\';
            if (uchar(c) < 0x20)
                json += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                json += c;
        }
        json += '"';
    }
    return json + '}';
}

// What a chat row shows of a message.
struct ShownRow
{
    QString messageId;
    QString sender;
    qint64 time = 0;
    int kind = 0;
    int deliveryState = 0;
    QString text;
    QString thumbnail;
    int width = 0;
    int height = 0;
    int duration = 0;
    QVariantMap card;
};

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
                   "time_ms, kind, delivery_state, is_read, read_acked, delivery_acked, encrypted, text, "
                   "remote_path, thumbnail_remote_path, width, height, file_length, duration, ext, author) "
                   "VALUES (?, ?, 1, ?, ?, ?, ?, ?, 2, 1, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   -1, &insert, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db,
                                  "SELECT message_id, group_sender, time_ms, kind, delivery_state, text, "
                                  "thumbnail_remote_path, width, height, duration, ext FROM messages WHERE "
                                  "chatter = ? AND type = ? AND time_ms < ? ORDER BY time_ms DESC, rowid "
                                  "DESC LIMIT ?",
                                  -1, &page, nullptr) == SQLITE_OK;
    }
    ~RawFile()
    {
        sqlite3_finalize(insert);
        sqlite3_finalize(page);
        sqlite3_close(db);
    }

    bool write(const QList<ImMessage> &all)
    {
        exec(db, QStringLiteral("BEGIN"));
        for (const ImMessage &m : all) {
            const ImMessageBody &body = m.bodies.first();
            const QByteArray id = m.messageId.toUtf8();
            const QByteArray chatter = m.conversationChatter.toUtf8();
            const QByteArray member = m.groupSenderName.toUtf8();
            const QByteArray text = body.text.toUtf8();
            const QByteArray remote = body.remotePath.toUtf8();
            const QByteArray thumbnail = body.thumbnailRemotePath.toUtf8();
            const QByteArray ext = cardJson(m.ext);
            sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 4, chatter.constData(), int(chatter.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, member.constData(), int(member.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 6, m.timestamp);
            sqlite3_bind_int(insert, 7, body.type);
            sqlite3_bind_text(insert, 8, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 9, remote.constData(), int(remote.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 10, thumbnail.constData(), int(thumbnail.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 11, body.width);
            sqlite3_bind_int(insert, 12, body.height);
            sqlite3_bind_int64(insert, 13, body.fileLength);
            sqlite3_bind_int(insert, 14, body.duration);
            sqlite3_bind_text(insert, 15, ext.constData(), int(ext.size()), SQLITE_TRANSIENT);
            // A group message is known by its member too, as the store keys it.
            sqlite3_bind_text(insert, 16, member.constData(), int(member.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE)
                return false;
            sqlite3_reset(insert);
        }
        return exec(db, QStringLiteral("COMMIT"));
    }

    // Every message, page by page from the newest, as rows to show; how many were read and how many of
    // them are pictures.
    std::pair<int, int> readAll()
    {
        int read = 0;
        int pictures = 0;
        qint64 before = kStart + qint64(kMessages) * 1000;
        const QByteArray chatter(kChatter);
        for (;;) {
            sqlite3_bind_text(page, 1, chatter.constData(), int(chatter.size()), SQLITE_STATIC);
            sqlite3_bind_int(page, 2, ImMessage::GroupChat);
            sqlite3_bind_int64(page, 3, before);
            sqlite3_bind_int(page, 4, kPage);
            std::vector<ShownRow> rows;
            QHash<QString, QVariantMap> cards;
            while (sqlite3_step(page) == SQLITE_ROW) {
                ShownRow row;
                row.messageId = columnText(page, 0);
                row.sender = columnText(page, 1);
                row.time = sqlite3_column_int64(page, 2);
                row.kind = sqlite3_column_int(page, 3);
                row.deliveryState = sqlite3_column_int(page, 4);
                row.text = columnText(page, 5);
                row.thumbnail = columnText(page, 6);
                row.width = sqlite3_column_int(page, 7);
                row.height = sqlite3_column_int(page, 8);
                row.duration = sqlite3_column_int(page, 9);
                const QString ext = columnText(page, 10);
                auto card = cards.constFind(ext);
                if (card == cards.cend())
                    card = cards.insert(ext, QJsonDocument::fromJson(ext.toUtf8()).object().toVariantMap());
                row.card = card.value();
                pictures += row.kind == ImMessageBody::Image && !row.card.isEmpty() ? 1 : 0;
                before = row.time;
                rows.push_back(std::move(row));
            }
            sqlite3_reset(page);
            read += int(rows.size());
            if (int(rows.size()) < kPage)
                return {read, pictures};
        }
    }
};

// Every message, page by page from the newest; how many were read and how many of them are pictures
// with their sender's card.
std::pair<int, int> readAll(platform::ImStore &store)
{
    int read = 0;
    int pictures = 0;
    qint64 before = kStart + qint64(kMessages) * 1000;
    for (;;) {
        const QList<ImMessage> page =
            store.messagesBefore(QString::fromLatin1(kChatter), ImMessage::GroupChat, before, kPage);
        read += int(page.size());
        for (const ImMessage &message : page)
            pictures += message.firstBodyType() == ImMessageBody::Image && !message.ext.isEmpty() ? 1 : 0;
        if (page.size() < kPage)
            return {read, pictures};
        before = page.first().timestamp;
    }
}

int expectedPictures(int count)
{
    int pictures = 0;
    for (int i = 0; i < count; ++i)
        pictures += i % 10 == 3 ? 1 : 0;
    return pictures;
}

// The median time of opening a conversation of `size` messages whose newest kOpeningUnread are unread,
// as a chat screen opens it: the conversation (unread count, latest message), the read mark, the newest
// page. Between rounds the same messages come in unread again.
double openingMillis(const QString &path, int size)
{
    platform::ImStore store;
    if (!bench::check(store.open(path), "could not open the store for the opening at %d", size))
        return 0;
    const QString chatter = QStringLiteral("group-%1").arg(size);
    QList<ImMessage> all;
    all.reserve(size);
    for (int i = 0; i < size; ++i)
        all.append(historyMessage(chatter, i, kStart + qint64(i) * 1000));
    QList<ImMessage> unread = all.mid(size - kOpeningUnread);
    for (ImMessage &message : unread)
        message.isRead = false;
    if (!bench::check(store.saveMessages(all), "could not write %d messages", size))
        return 0;
    std::vector<double> rounds;
    for (int round = 0; round < kOpeningRounds; ++round) {
        if (!bench::check(store.saveMessages(unread), "could not write the unread messages"))
            return 0;
        int unreadBefore = 0;
        int marked = 0;
        QList<ImMessage> page;
        rounds.push_back(millis([&] {
            unreadBefore = store.conversation(chatter, ImMessage::GroupChat).unreadMessagesCount;
            marked = store.markAllRead(chatter, ImMessage::GroupChat);
            page = store.messagesBefore(chatter, ImMessage::GroupChat, kStart + qint64(size) * 1000, kPage);
        }));
        if (!bench::check(unreadBefore == kOpeningUnread && marked == kOpeningUnread &&
                              page.size() == kPage && page.last().messageId == all.last().messageId &&
                              store.unreadCount(chatter, ImMessage::GroupChat) == 0,
                          "opening at %d: %d unread, %d marked, a page of %d", size, unreadBefore, marked,
                          int(page.size())))
            return 0;
    }
    return bench::median(rounds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    const QList<ImMessage> all = history(QString::fromLatin1(kChatter), kMessages);
    const std::pair<int, int> expected{kMessages, expectedPictures(kMessages)};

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
        std::pair<int, int> read;
        storeReads.push_back(millis([&] { read = readAll(store); }));
        if (!bench::check(saved && read == expected,
                          "the store read %d of %d messages, %d of %d pictures with their card", read.first,
                          expected.first, read.second, expected.second))
            break;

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
        if (!bench::check(saved && read == expected,
                          "the raw file read %d of %d messages, %d of %d pictures with their card",
                          read.first, expected.first, read.second, expected.second))
            break;
    }

    std::vector<double> openings;
    for (const int size : kOpeningSizes)
        openings.push_back(
            openingMillis(platform::ImStore::pathForUser(QStringLiteral("opening%1").arg(size)), size));

    const double storeWrite = bench::median(storeWrites), rawWrite = bench::median(rawWrites);
    const double storeRead = bench::median(storeReads), rawRead = bench::median(rawReads);
    std::printf("%d messages of %d senders in one transaction: im store %.1f ms, sqlite3 C API %.1f ms\n",
                kMessages, kSenders, storeWrite, rawWrite);
    std::printf(
        "%d messages read in %d-message pages: im store %.1f ms, sqlite3 C API (shown columns) %.1f ms\n",
        kMessages, kPage, storeRead, rawRead);
    for (std::size_t i = 0; i < kOpeningSizes.size(); ++i)
        std::printf("opening a conversation of %d messages (%d unread): %.3f ms (median of %d)\n",
                    kOpeningSizes[i], kOpeningUnread, openings[i], kOpeningRounds);
    std::printf("ratio write time (ImStore / sqlite3 C API): %.2f\n", storeWrite / rawWrite);
    std::printf("ratio page time (ImStore / sqlite3 C API): %.2f\n", storeRead / rawRead);
    if (openings.front() > 0)
        std::printf("ratio opening time (%d messages / %d messages): %.2f\n", kOpeningSizes.back(),
                    kOpeningSizes.front(), openings.back() / openings.front());
    return bench::exitCode();
}
