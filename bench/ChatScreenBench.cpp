// A conversation of 100,000 stored messages opened in the chat screen, offscreen in a phone-sized
// window: the time from making the screen to its first 20 message rows laid out and painted, beside a
// table of 20 plain rows shown the same way in the same run. Then a burst of 3,000 texts from a peer
// into an open chat, through the in-process IM client: the time from the first send to the last row
// shown, laid out and painted, beside the same work done plainly: the peer keeps each text it sends in an
// SQLite file of its own and marks it delivered there, as the peer's client does, then the texts are kept
// together in the receiver's file and appended together to a plain Qt list view (wrapping, laid out once,
// scrolled to its end, painted): the app keeps what arrives before it shows it, and so does the floor.
// Prints the times and, last, the ratios.
#include <cstdio>
#include <utility>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QStandardItemModel>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "BenchSupport.h"
#include "TableBench.h"
#include "app/QVAppWiring.h"
#include "chatViews/ChatViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

const int kMessages = bench::pick<int>(100000, 200);
const int kRounds = bench::pick(5, 1);
const int kBurst = bench::pick<int>(3000, 50);
const int kBurstRounds = bench::pick(3, 1);
constexpr qint64 kStart = 1767225600000; // 2026-01-01
const QSizeF kScreen(375, 667);
const QString kBenchParent = QStringLiteral("3001");
const QString kBenchTeacher = QStringLiteral("2002");

void fillStore()
{
    platform::ImStore store;
    if (!store.open(platform::ImStore::pathForUser(kBenchParent)))
        return;
    store.database().exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < kMessages; ++i) {
        platform::ImMessage message = platform::ImMessage::textMessage(
            i % 3 == 0 ? kBenchParent : kBenchTeacher, kBenchTeacher,
            QStringLiteral("第 %1 条消息：明天上午九点开家长会，请准时参加").arg(i));
        message.messageId = QStringLiteral("m%1").arg(i);
        message.to = i % 3 == 0 ? kBenchTeacher : kBenchParent;
        message.timestamp = kStart + qint64(i) * 45000;
        message.deliveryState = platform::ImMessage::Delivered;
        message.isRead = true;
        message.ext = {
            {"name", "陈志强"}, {"id", kBenchTeacher}, {"type", 0}, {"updateTime", "1740873600000"}};
        store.saveMessage(message);
    }
    store.database().exec(QStringLiteral("COMMIT"));
}

double openChat()
{
    QElapsedTimer timer;
    timer.start();
    Window window(kScreen);
    auto *screen = new ChatViewController(kBenchTeacher, false);
    window.setRootViewController(screen);
    bench::showAndExpose(window);
    while (screen->messages().size() < 20)
        QCoreApplication::processEvents();
    screen->tableView()->layoutIfNeeded();
    window.repaint();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    const QString newest = QStringLiteral("m%1").arg(kMessages - 1);
    bench::check(screen->messages().last().messageId == newest, "the chat ends with %s, not %s",
                 qPrintable(screen->messages().last().messageId), qPrintable(newest));
    return elapsed;
}

double openPlainRows()
{
    QElapsedTimer timer;
    timer.start();
    bench::PlainRows rows(20);
    View window(QRectF(QPointF(0, 0), kScreen));
    auto *table = new TableView(QRectF(QPointF(0, 64), kScreen - QSizeF(0, 110)), TableView::Style::Plain);
    window.addSubview(table);
    table->setDataSource(&rows);
    bench::showAndExpose(window);
    table->reloadData();
    table->layoutIfNeeded();
    window.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString burstText(int i)
{
    return QStringLiteral("第 %1 条：下周一早上七点半在校门口集合，请带好水杯和雨具").arg(i);
}

bool showsLastOfBurst(const ChatViewController *screen, const QString &lastId)
{
    const QList<ChatRow> &rows = screen->dataSource();
    return !rows.isEmpty() && !rows.last().isTime() && rows.last().model->messageId() == lastId;
}

// A chat open with `peer`, whose client sends the burst; the time until its last row is painted.
double burstIntoOpenChat(platform::LocalImClient &peer, const QString &peerName)
{
    Window window(kScreen);
    auto *screen = new ChatViewController(peerName, false);
    window.setRootViewController(screen);
    bench::showAndExpose(window);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    QString lastId;
    for (int i = 0; i < kBurst; ++i) {
        platform::ImMessage message = platform::ImMessage::textMessage(peerName, kBenchParent, burstText(i));
        message.to = kBenchParent;
        lastId = peer.asyncSendMessage(message, {}, {}).messageId;
    }
    while (!showsLastOfBurst(screen, lastId))
        QCoreApplication::processEvents();
    screen->tableView()->layoutIfNeeded();
    window.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A message file as a plain client keeps one (WAL, synchronous=NORMAL), with a prepared insert.
class BurstFile
{
public:
    explicit BurstFile(const QString &path)
    {
        m_open = sqlite3_open(path.toUtf8().constData(), &m_db) == SQLITE_OK &&
                 exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
                 exec("CREATE TABLE IF NOT EXISTS messages (message_id TEXT PRIMARY KEY, chatter TEXT NOT "
                      "NULL, sender TEXT NOT NULL, time_ms INTEGER NOT NULL, is_read INTEGER NOT NULL, "
                      "body TEXT, delivered INTEGER NOT NULL DEFAULT 0)") &&
                 exec("CREATE INDEX IF NOT EXISTS messages_by_time ON messages (chatter, time_ms)") &&
                 sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO messages VALUES (?, ?, ?, ?, 0, ?, 0)", -1,
                                    &m_insert, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(m_db, "UPDATE messages SET delivered = 1 WHERE message_id = ?", -1,
                                    &m_deliver, nullptr) == SQLITE_OK;
    }
    ~BurstFile()
    {
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_deliver);
        sqlite3_close(m_db);
    }

    // The texts kept together in one transaction, as they arrived together.
    bool keep(const QString &chatter, const QStringList &texts, qint64 time)
    {
        if (!m_open || !exec("BEGIN"))
            return false;
        for (int i = 0; i < texts.size(); ++i) {
            if (!insert(messageId(chatter, time, i), chatter, texts.at(i), time + i)) {
                exec("ROLLBACK");
                return false;
            }
        }
        return exec("COMMIT");
    }

    // One text sent, kept on its own as a client keeps each send when it is made.
    bool keepSent(const QString &chatter, const QString &text, qint64 time, int index)
    {
        return m_open && insert(messageId(chatter, time, index), chatter, text, time + index);
    }

    // A text sent marked delivered on its own, as a client does when the receiver has it.
    bool markDelivered(const QString &chatter, qint64 time, int index)
    {
        if (!m_open)
            return false;
        const QByteArray id = messageId(chatter, time, index);
        sqlite3_bind_text(m_deliver, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(m_deliver) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
        sqlite3_reset(m_deliver);
        return done;
    }

private:
    static QByteArray messageId(const QString &chatter, qint64 time, int index)
    {
        return QStringLiteral("%1-%2-%3").arg(chatter).arg(time).arg(index).toUtf8();
    }

    bool insert(const QByteArray &id, const QString &chatter, const QString &text, qint64 time)
    {
        const QByteArray peer = chatter.toUtf8();
        const QByteArray body = text.toUtf8();
        sqlite3_bind_text(m_insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 2, peer.constData(), int(peer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 3, peer.constData(), int(peer.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_insert, 4, time);
        sqlite3_bind_text(m_insert, 5, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        return done;
    }

    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_deliver = nullptr;
    bool m_open = false;
};

// The same texts sent by a peer that keeps each in a file of its own and marks each delivered, then kept
// in the receiver's file and appended together to a plain Qt list view: what clients on Qt's own list
// cost for the same work.
// `peerMSecs` learns the part the peer's sends took.
double burstIntoPlainList(const QString &peerPath, const QString &filePath, int round, double *peerMSecs)
{
    BurstFile peer(peerPath);
    BurstFile file(filePath);
    QListView list;
    list.resize(kScreen.toSize());
    list.setWordWrap(true);
    QStandardItemModel model;
    list.setModel(&model);
    bench::showAndExpose(list);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    const QString peerChatter = QStringLiteral("peer%1").arg(round);
    QStringList texts;
    texts.reserve(kBurst);
    bool sent = true;
    for (int i = 0; i < kBurst; ++i) {
        texts << burstText(i);
        sent = peer.keepSent(peerChatter, texts.last(), kStart, i) && sent;
    }
    for (int i = 0; i < kBurst; ++i)
        sent = peer.markDelivered(peerChatter, kStart, i) && sent;
    bench::check(sent, "the plain peer's file kept no sends");
    *peerMSecs = double(timer.nsecsElapsed()) / 1e6;
    bench::check(file.keep(QStringLiteral("plain%1").arg(round), texts, kStart),
                 "the plain list's file kept no texts");
    // Appended together and laid out once.
    QList<QStandardItem *> items;
    items.reserve(kBurst);
    for (const QString &text : std::as_const(texts))
        items << new QStandardItem(text);
    model.invisibleRootItem()->appendRows(items);
    QCoreApplication::processEvents();
    list.scrollToBottom();
    list.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    Animation::setEnabled(false);
    QVAppWiring::install();
    fillStore();

    auto service = std::make_shared<platform::LocalImService>();
    auto owned = std::make_unique<platform::LocalImClient>(service);
    platform::LocalImClient *client = owned.get();
    platform::ImClient::setInstance(std::move(owned));
    client->registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    client->addAccount(kBenchParent, QStringLiteral("pw"));
    bool in = false;
    client->asyncLogin(kBenchParent, QStringLiteral("pw"),
                       [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    while (!in)
        QCoreApplication::processEvents();

    std::vector<double> chats;
    std::vector<double> plains;
    for (int round = 0; round < kRounds; ++round) {
        chats.push_back(openChat());
        plains.push_back(openPlainRows());
    }
    const double chat = bench::median(chats);
    const double plain = bench::median(plains);

    std::vector<double> bursts;
    std::vector<double> plainBursts;
    std::vector<double> peerSends;
    for (int round = 0; round < kBurstRounds; ++round) {
        // A peer of its own each round, so that every burst goes into a chat that starts empty.
        const QString peerName = QStringLiteral("%1").arg(2100 + round);
        platform::LocalImClient peer(service);
        peer.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
        peer.addAccount(peerName, QStringLiteral("pw"));
        bool peerIn = false;
        peer.asyncLogin(peerName, QStringLiteral("pw"),
                        [&peerIn](const QVariantMap &, const platform::ImErrorOpt &e) { peerIn = !e; });
        while (!peerIn)
            QCoreApplication::processEvents();
        bursts.push_back(burstIntoOpenChat(peer, peerName));
        double peerMSecs = 0;
        plainBursts.push_back(burstIntoPlainList(home.filePath(QStringLiteral("plain-peer.sqlite")),
                                                 home.filePath(QStringLiteral("plain-burst.sqlite")), round,
                                                 &peerMSecs));
        peerSends.push_back(peerMSecs);
    }
    const double burst = bench::median(bursts);
    const double plainBurst = bench::median(plainBursts);

    std::printf("chat screen over %d stored messages, first 20 rows: %.1f ms; 20 plain rows: %.1f ms\n",
                kMessages, chat, plain);
    std::printf("burst of %d texts into an open chat: %.1f ms; kept in SQLite and shown by a plain Qt list "
                "view: %.1f ms, of which the peer's sends kept and marked delivered %.1f ms\n",
                kBurst, burst, plainBurst, bench::median(peerSends));
    std::printf("ratio open time (chat screen / plain rows): %.2f\n", chat / plain);
    std::printf("ratio burst time (open chat / plain list view): %.2f\n", burst / plainBurst);
    // The client's store closes while the application still stands.
    platform::ImClient::setInstance(nullptr);
    return bench::exitCode();
}
