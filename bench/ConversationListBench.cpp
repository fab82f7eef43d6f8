// The message centre's conversation list with 20, 200 and 2,000 conversations (1x, 10x and 100x) in a
// phone-sized window, offscreen:
// from making the screen, which loads the conversations out of the local IM client (sorting them newest
// first), to its first painted frame. Each partner is in the chat-user cache and has a photo in the picture
// cache on disk, as after the first visit; the picture loader's memory is emptied before each round, so each
// round decodes the photos it shows from the same files.
//
// The fair floor is the same list as a Qt engineer would write it: the same conversations from the same
// client, sorted newest first, in a QListView whose model makes a row's texts when the view first asks
// for it (the name from the chat-user cache, the latest message with its emoticons, its time), drawn by
// a delegate with QPainter: the round photo decoded from the same file and kept as a round pixmap, the
// name and message cut to fit, the time, the unread badge and the separator, in the app's fonts and
// places, under the phone's status strip. Both run in this process, a round of each in turn; the bare
// TableView of plain rows is kept for comparison.
//
//   bench_conversationlistbench [--smoke] [--rounds N] [--png DIR]   (DIR: the first frame of each side)
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "TableBench.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVConversationList.h"
#include "messages/QVCUserHeadButton.h"
#include "messages/QVChatGroupViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"
#include "widgets/QVLook.h"

using namespace platform::ui;
using platform::ImConversation;
using platform::ImMessage;
using platform::ImMessageBody;

namespace {

// The sizes measured: a few screens of conversations, then ten and a hundred times as many, each goal
// holding at every size (the list must not grow slower than its floor).
const int kBaseConversations = bench::pick<int>(20, 2);
const int kScales[] = {1, 10, 100};
const int kMostConversations = kBaseConversations * 100;
const int kRounds = bench::pick(11, 1);
const QSizeF kScreen(375, 667);
constexpr int kPhotoKinds = 8;

QString partnerOf(int i)
{
    return QString::number(50000 + i);
}

QVariantMap chatUserOf(int i)
{
    return {
        {"id", partnerOf(i)}, {"name", QStringLiteral("家长%1").arg(i)}, {"type", 1}, {"updateTime", "1"}};
}

// A parent's photo as the bureau serves it: a JPEG of a coloured square with a character.
QByteArray photoBytes(int kind)
{
    QImage photo(120, 120, QImage::Format_RGB32);
    photo.fill(QColor::fromHsv(kind * 360 / kPhotoKinds, 120, 200));
    {
        QPainter painter(&photo);
        painter.setPen(Qt::white);
        painter.setFont(Label::systemFont(60));
        painter.drawText(photo.rect(), Qt::AlignCenter, QStringLiteral("家"));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", 85);
    return bytes;
}

// Adds the conversations from `from` up to (not including) `to`.
void fillConversations(platform::LocalImClient &client, int from, int to)
{
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    QList<QByteArray> photos;
    for (int kind = 0; kind < kPhotoKinds; ++kind)
        photos << photoBytes(kind);
    QDir().mkpath(platform::ImageLoader::diskCachePath());
    for (int i = from; i < to; ++i) {
        const QString partner = partnerOf(i);
        ImMessage message;
        message.messageId = QStringLiteral("bench-%1").arg(i);
        message.conversationChatter = partner;
        message.from = partner;
        message.to = QStringLiteral("3001");
        // Out of order on purpose: the list sorts them.
        message.timestamp = now - qint64((i * 7919) % kMostConversations) * 60000;
        message.deliveryState = ImMessage::Delivered;
        message.bodies = {i % 5 == 0 ? ImMessageBody()
                                     : ImMessageBody::textBody(QStringLiteral("明天下午三点开家长会[):]"))};
        if (i % 5 == 0)
            message.bodies.first().type = ImMessageBody::Image;
        message.ext = {
            {"name", QStringLiteral("家长%1").arg(i)}, {"id", partner}, {"type", 1}, {"updateTime", "1"}};
        client.simulateIncomingMessage(message);
        // Known to the bureau, with a photo on disk: as after the first visit.
        const QVariantMap user = chatUserOf(i);
        QVChatUserManager::sharedInstance().addChatUser(user, partner);
        QFile file(
            platform::ImageLoader::diskCacheFile(QUrl(QVChatUserManager::headImageUrlWithUserInfo(user))));
        if (file.open(QIODevice::WriteOnly))
            file.write(photos.at(i % kPhotoKinds));
    }
}

// Newest first, each with the one message it was given.
void checkNewestFirst(const QList<ImConversation> &shown, int expected, const char *side)
{
    bench::check(shown.size() == expected, "the %s holds %d conversations, not %d", side, int(shown.size()),
                 expected);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const std::optional<ImMessage> &latest = shown[i].latestMessage;
        if (!bench::check(latest && latest->messageId ==
                                        QStringLiteral("bench-%1").arg(shown[i].chatter.toInt() - 50000),
                          "%s: conversation %s shows another message", side, qPrintable(shown[i].chatter)) ||
            !bench::check(i == 0 || (shown[i - 1].latestMessage &&
                                     shown[i - 1].latestMessage->timestamp >= latest->timestamp),
                          "the %s is not newest first at row %d", side, int(i)))
            break;
    }
}

double measureList(const QString &pictures, int expected)
{
    platform::ImageLoader::shared().clearMemory();
    QElapsedTimer timer;
    timer.start();
    auto *list = new QVChatGroupViewController();
    Window window(kScreen);
    auto *navigation = new NavigationController(list);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    list->myTableView()->layoutIfNeeded();
    window.repaint();
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    checkNewestFirst(list->dataSource(), expected, "conversation list");
    bench::savePicture(window, pictures, QStringLiteral("conversation-list-app"));
    return msecs;
}

// ---- The fair floor ----

// What a row shows, made when the view first asks for the row.
struct FloorConversationRow
{
    QString name;
    QString message;
    QString time;
    QString photoUrl;
    qint64 unread = 0;
};

class FloorConversations : public QAbstractListModel
{
public:
    void setConversations(QList<ImConversation> conversations)
    {
        beginResetModel();
        m_conversations = std::move(conversations);
        m_rows.assign(size_t(m_conversations.size()), std::nullopt);
        endResetModel();
    }
    const QList<ImConversation> &conversations() const { return m_conversations; }

    const FloorConversationRow &row(int at) const
    {
        std::optional<FloorConversationRow> &made = m_rows[size_t(at)];
        if (!made) {
            const ImConversation &conversation = m_conversations.at(at);
            const QVariantMap user =
                QVChatUserManager::sharedInstance().chatUserWithloginUser(conversation.chatter);
            made = FloorConversationRow{user.value(QStringLiteral("name")).toString(),
                                        QVConversationList::subTitleMessage(conversation),
                                        QVConversationList::lastMessageTime(conversation),
                                        user.isEmpty() ? QString()
                                                       : QVChatUserManager::headImageUrlWithUserInfo(user),
                                        conversation.unreadMessagesCount};
        }
        return *made;
    }

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_conversations.size());
    }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }

private:
    QList<ImConversation> m_conversations;
    mutable std::vector<std::optional<FloorConversationRow>> m_rows;
};

// The round photos by address: read from the picture cache's file, decoded and cut round once.
class FloorPhotos
{
public:
    static constexpr int kSide = 50;

    const QPixmap &photo(const QString &url)
    {
        auto found = m_photos.find(url);
        if (found == m_photos.end())
            found = m_photos.insert(url, make(url));
        return *found;
    }

private:
    static QPixmap make(const QString &url)
    {
        QImage image;
        QFile file(platform::ImageLoader::diskCacheFile(QUrl(url)));
        if (!url.isEmpty() && file.open(QIODevice::ReadOnly))
            image = QImage::fromData(file.readAll());
        if (image.isNull())
            image = Image::named(QString::fromLatin1(QVCUserHeadButton::kPlaceholderImageName));
        QPixmap round(kSide, kSide);
        round.fill(Qt::transparent);
        QPainter painter(&round);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(0, 0, kSide, kSide));
        painter.setClipPath(circle);
        painter.drawImage(QRectF(0, 0, kSide, kSide), image);
        return round;
    }

    QHash<QString, QPixmap> m_photos;
};

class FloorConversationDelegate : public QAbstractItemDelegate
{
public:
    explicit FloorConversationDelegate(const FloorConversations &rows)
        : m_rows(rows), m_nameFont(QVLook::textFont()), m_messageFont(Label::systemFont(13)),
          m_captionFont(QVLook::captionFont()), m_name(m_nameFont), m_message(m_messageFont),
          m_caption(m_captionFont)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const FloorConversationRow &row = m_rows.row(index.row());
        const QRectF cell(option.rect);
        const qreal width = cell.width();
        const qreal x = cell.left();
        const qreal y = cell.top();
        painter->drawPixmap(QPointF(x + 10, y + 10), m_photos.photo(row.photoUrl));

        const QRectF nameRect(x + 70, y + 10, width - 70 - 110 - 14, 22);
        painter->setFont(m_nameFont);
        painter->setPen(QVLook::titleTextColor());
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          m_name.elidedText(row.name, Qt::ElideRight, nameRect.width()));

        const QRectF messageRect(x + 70, y + 38, width - 70 - 40, 20);
        painter->setFont(m_messageFont);
        painter->setPen(Qt::gray);
        painter->drawText(messageRect, Qt::AlignLeft | Qt::AlignVCenter,
                          m_message.elidedText(row.message, Qt::ElideRight, messageRect.width()));

        painter->setFont(m_captionFont);
        painter->drawText(QRectF(x + width - 10 - 110, y + 10, 110, 22), Qt::AlignRight | Qt::AlignVCenter,
                          row.time);

        if (row.unread > 0) {
            const QString count = QString::number(qMin<qint64>(row.unread, 99));
            const qreal side = 20;
            const QRectF badge(x + width - 30, y + 35, qMax(side, m_caption.horizontalAdvance(count) + 4),
                               side);
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(QVLook::alertRedColor());
            painter->drawRoundedRect(badge, side / 2, side / 2);
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, count);
            painter->restore();
        }
        painter->fillRect(QRectF(x + 15, cell.bottom() - 1, width - 15, 1), QColor(200, 199, 204));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(int(kScreen.width()), 70);
    }

private:
    const FloorConversations &m_rows;
    QFont m_nameFont;
    QFont m_messageFont;
    QFont m_captionFont;
    QFontMetricsF m_name;
    QFontMetricsF m_message;
    QFontMetricsF m_caption;
    mutable FloorPhotos m_photos;
};

double measureFloor(const QString &pictures, int expected)
{
    QElapsedTimer timer;
    timer.start();
    FloorConversations rows;
    FloorConversationDelegate delegate(rows);
    QWidget window;
    window.resize(kScreen.toSize());
    auto *list = new QListView(&window);
    list->setGeometry(QRect(QPoint(0, 0), kScreen.toSize()));
    bench::drawEdgeToEdge(*list);
    list->setUniformItemSizes(true);
    list->setItemDelegate(&delegate);
    list->setModel(&rows);
    new bench::FloorStatusStrip(&window);
    QList<ImConversation> conversations = platform::ImClient::instance().conversations();
    auto timeOf = [](const ImConversation &conversation) {
        return conversation.latestMessage ? conversation.latestMessage->timestamp : 0;
    };
    std::stable_sort(conversations.begin(), conversations.end(),
                     [&](const ImConversation &a, const ImConversation &b) { return timeOf(a) > timeOf(b); });
    rows.setConversations(std::move(conversations));
    list->doItemsLayout();
    bench::showAndExpose(window);
    window.repaint();
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    checkNewestFirst(rows.conversations(), expected, "fair floor");
    bench::savePicture(window, pictures, QStringLiteral("conversation-list-floor"));
    return msecs;
}

double measureReference(int count)
{
    bench::PlainRows rows(count);
    QElapsedTimer timer;
    timer.start();
    Window window(kScreen);
    auto *table = new TableView(QRectF(0, 0, kScreen.width(), kScreen.height()), TableView::Style::Plain);
    table->setRowHeight(70);
    window.addSubview(table);
    window.makeKeyAndVisible();
    table->setDataSource(&rows);
    bench::showAndExpose(window);
    table->reloadData();
    table->layoutIfNeeded();
    window.repaint();
    const double msecs = double(timer.nsecsElapsed()) / 1e6;
    table->setDataSource(nullptr);
    return msecs;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    const QString pictures = bench::pngFolder(argc, argv);
    const int rounds = bench::roundsFrom(argc, argv, kRounds);

    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    defaults.setInteger(1, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    defaults.setBool(true, QVDefaultsKeys::kImDidLoginKey);
    // No server listens there: the lookups the list starts fail unheard, and no photo is fetched.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));
    // The app's pictures and its picture loader (its caches, then the network), as its start installs them.
    QVAppWiring::install();

    auto owned = std::make_unique<platform::LocalImClient>();
    platform::LocalImClient *client = owned.get();
    platform::ImClient::setInstance(std::move(owned));
    client->registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    client->addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
    bool in = false;
    client->asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                       [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    for (int i = 0; i < 1000 && !in; ++i)
        QCoreApplication::processEvents();
    // The goal lines close the output, one a size.
    std::vector<std::pair<std::string, double>> goals;
    int filled = 0;
    for (const int scale : kScales) {
        const int conversations = kBaseConversations * scale;
        fillConversations(*client, filled, conversations);
        filled = conversations;
        QCoreApplication::processEvents();

        // A round of each untimed first: fonts and glyphs loaded, as in a running app.
        measureList(pictures, conversations);
        measureFloor(pictures, conversations);
        std::vector<double> lists;
        std::vector<double> floors;
        std::vector<double> references;
        for (int round = 0; round < rounds; ++round) {
            lists.push_back(measureList(QString(), conversations));
            floors.push_back(measureFloor(QString(), conversations));
            references.push_back(measureReference(conversations));
        }
        const double list = bench::median(lists);
        const double floor = bench::median(floors);
        const double reference = bench::median(references);
        std::printf("conversation list, %d conversations (%dx) in %gx%g, load to first frame: %.2f ms\n",
                    conversations, scale, kScreen.width(), kScreen.height(), list);
        std::printf("fair floor (QListView, a delegate drawing the same rows and photos): %.2f ms\n", floor);
        std::printf("bare TableView of plain rows, for comparison: %.2f ms\n", reference);
        std::printf("first frame ratio (conversation list / bare TableView): %.2f\n", list / reference);
        goals.emplace_back("conversation list first frame, " + std::to_string(conversations) +
                               " conversations (" + std::to_string(scale) + "x) / fair floor",
                           list / floor);
    }
    bench::printLoadAverage();
    for (const auto &[what, ratio] : goals)
        bench::printGoal(what, ratio, {2});
    platform::ImClient::setInstance(nullptr);
    return bench::exitCode();
}
