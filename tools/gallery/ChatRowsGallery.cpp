// The chat rows: every kind of bubble, received and own, in a single chat and a class group, the own
// rows in their send states (sending, failed, delivered and read), each list under a time row.
#include <memory>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "Gallery.h"
#include "app/QVAppWiring.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/IMChatTimeCell.h"
#include "chatViews/IMChatViewCell.h"
#include "core/chat/MessageModel.h"
#include "platform/services/ImMessage.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;
using platform::ImMessage;
using platform::ImMessageBody;

namespace {

// Draws a small landscape in memory, so the picture rows need no file or download. Positions are
// fractions of the size, which lets the same code serve upright and wide pictures.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(120, 190, 235));
    sky.setColorAt(1, QColor(235, 245, 250));
    // The sky covers the whole image and must come first: a new QImage holds undefined pixels
    // until they are painted.
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(90, 160, 90));
    painter.setPen(Qt::NoPen);
    // The centre lies below the lower edge, so only the top of the ellipse shows as a hill. At 120
    // by 90 it is centred at 94.5 with a vertical radius of 40.5, so the hill starts at 54.
    painter.drawEllipse(QPointF(width * 0.3, height * 1.05), width * 0.6, height * 0.45);
    painter.setBrush(QColor(250, 210, 80));
    // Both radii come from the width, which keeps the sun round whatever the proportions: 10.8 at
    // a width of 120.
    painter.drawEllipse(QPointF(width * 0.78, height * 0.25), width * 0.09, width * 0.09);
    return image;
}

// Makes a model by hand with just the fields its kind of row shows. The side decides who speaks,
// 3001 for own rows and 2002 for received ones. A type without a case below gets the common fields
// and no content. The defaults, delivered and not read, suit received rows; own rows pass the
// state they are to show.
MessageModel row(int type, bool isSender, int messageType, int state = ImMessage::Delivered,
                 bool readAcked = false)
{
    MessageModel model;
    model.type = type;
    model.isSender = isSender;
    model.messageType = messageType;
    model.username = isSender ? QStringLiteral("3001") : QStringLiteral("2002");
    model.nickName = isSender ? QStringLiteral("张伟") : QStringLiteral("陈志强");
    model.message.deliveryState = state;
    model.message.isReadAcked = readAcked;
    switch (type) {
    case ImMessageBody::Text:
        model.content = isSender
                            ? QStringLiteral("好的，收到！明天准时到 😊")
                            : QStringLiteral("各位家长：明天上午九点开家长会，议程见 http://qindra.cn/n/18 "
                                             "请准时参加。");
        break;
    case ImMessageBody::Image:
        // The size is that of the full picture and the image a smaller stand for it in the same
        // proportions: 300 by 400 goes with 90 by 120, and 400 by 300 with 120 by 90. Keep the two
        // ratios equal, or the picture and the space worked out for it may disagree.
        model.size = isSender ? QSizeF(300, 400) : QSizeF(400, 300);
        model.image = isSender ? photo(90, 120) : photo(120, 90);
        model.thumbnailImage = model.image;
        break;
    case ImMessageBody::Video:
        model.size = QSizeF(400, 300);
        model.image = photo(120, 90);
        model.thumbnailImage = model.image;
        break;
    case ImMessageBody::Location:
        model.address = QStringLiteral("青川市文化路188号实验小学北门");
        break;
    case ImMessageBody::Voice:
        // At rest: a still of a playing clip would show whichever frame of its animation came up.
        model.time = isSender ? 12 : 5;
        break;
    }
    return model;
}

// A table of chat rows under a time row, filling the screen.
class RowsScreen : public View, public TableViewDataSource, public TableViewDelegate
{
public:
    // The screen is its own data source and delegate. The models are moved in before the table
    // exists, so they are in place whenever the table first asks for rows, and they do not change
    // afterwards.
    RowsScreen(const QSize &screen, QList<MessageModel> models) : m_models(std::move(models))
    {
        setFrame(QRectF(QPointF(), QSizeF(screen)));
        setBackgroundColor(QColor(235, 235, 235));
        m_table = new TableView(QRectF(QPointF(), QSizeF(screen)), TableView::Style::Plain);
        m_table->setBackgroundColor(QColor(235, 235, 235));
        m_table->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        addSubview(m_table);
    }

    // Row 0 is the time row and row n shows model n - 1, so five models make six rows and the last
    // one reads index 4. The cell and height methods below use the same shift; all three must
    // change together. An empty list still gives the time row.
    int tableViewNumberOfRowsInSection(TableView *, int) override { return int(m_models.size()) + 1; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        if (indexPath.row() == 0) {
            // Time cells are made without an identifier and are not looked up for reuse, which
            // keeps them apart from the chat cells fetched below.
            auto *cell = new IMChatTimeCell;
            cell->placeTimeLabel(QStringLiteral("昨天 下午 3:05"), table->width());
            return cell;
        }
        const MessageModel &model = m_models.at(indexPath.row() - 1);
        const QString identifier = IMChatViewCell::cellIdentifierForMessageModel(model);
        // The static cast relies on these identifiers being used for IMChatViewCell alone in this
        // table. Another class of cell under one of them would be treated as the wrong type.
        auto *cell = static_cast<IMChatViewCell *>(table->dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = new IMChatViewCell(model, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
        // Needed for new and reused cells alike: a reused one still carries the message of the row
        // it showed before.
        cell->setMessageModel(model);
        return cell;
    }
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        // Heights have to follow the same split as the cells: the fixed height for the time row,
        // and for the others one worked out from the model of that very row.
        if (indexPath.row() == 0)
            return IMChatRowLayout::kTimeRowHeight;
        return IMChatViewCell::tableViewHeightForRowWithObject(m_models.at(indexPath.row() - 1));
    }

private:
    QList<MessageModel> m_models;
    TableView *m_table = nullptr;
};

// The rows come from the models alone, so there is no sign-in, server or window here, and nothing
// to wait for. The wiring is installed first because building the cells happens after it.
std::unique_ptr<QWidget> rowsScreen(const QSize &screen, QList<MessageModel> models)
{
    QVAppWiring::install();
    return std::make_unique<RowsScreen>(screen, std::move(models));
}

} // namespace

// No state is passed, so the five rows take the defaults of row().
GALLERY_ENTRY("chat-rows-received", [](const QSize &screen) -> std::unique_ptr<QWidget> {
    return rowsScreen(screen, {row(ImMessageBody::Text, false, ImMessage::Chat),
                               row(ImMessageBody::Voice, false, ImMessage::Chat),
                               row(ImMessageBody::Image, false, ImMessage::Chat),
                               row(ImMessageBody::Location, false, ImMessage::Chat),
                               row(ImMessageBody::Video, false, ImMessage::Chat)});
});

// Each row has a different combination of state and read mark, so the kinds of bubble and the send
// states are covered in one list: read, sending, failed, delivered but unread, and pending.
GALLERY_ENTRY("chat-rows-own", [](const QSize &screen) -> std::unique_ptr<QWidget> {
    return rowsScreen(screen, {row(ImMessageBody::Text, true, ImMessage::Chat, ImMessage::Delivered, true),
                               row(ImMessageBody::Voice, true, ImMessage::Chat, ImMessage::Delivering),
                               row(ImMessageBody::Location, true, ImMessage::Chat, ImMessage::Failure),
                               row(ImMessageBody::Image, true, ImMessage::Chat, ImMessage::Delivered),
                               row(ImMessageBody::Video, true, ImMessage::Chat, ImMessage::Pending)});
});

// Received and own rows alternate in part, so both sides can be compared in a group. The message
// type is what sets these models apart from the single chat; the speakers are the same two.
GALLERY_ENTRY("chat-rows-group", [](const QSize &screen) -> std::unique_ptr<QWidget> {
    return rowsScreen(screen,
                      {row(ImMessageBody::Text, false, ImMessage::GroupChat),
                       row(ImMessageBody::Voice, false, ImMessage::GroupChat),
                       row(ImMessageBody::Text, true, ImMessage::GroupChat, ImMessage::Failure),
                       row(ImMessageBody::Location, false, ImMessage::GroupChat),
                       row(ImMessageBody::Voice, true, ImMessage::GroupChat, ImMessage::Delivered, true),
                       row(ImMessageBody::Image, false, ImMessage::GroupChat),
                       row(ImMessageBody::Video, true, ImMessage::GroupChat, ImMessage::Delivering)});
});
