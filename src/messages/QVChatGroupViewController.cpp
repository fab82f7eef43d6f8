/*
 * Shows the chat client's conversations in a table, and opens, deletes and refreshes them. The
 * sorted list is copied from the client into m_dataSource, and the table callbacks read that copy
 * by row, so a change to it has to be followed by a reload or by a matching row deletion. The
 * client is listened to from viewWillAppear to viewWillDisappear, and its callbacks reread the
 * whole list. The login-state notification is observed from viewDidLoad until destruction, and
 * puts the offline header on the table or takes it off.
 */
#include "messages/QVChatGroupViewController.h"

#include "chatViews/ChatViewController.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVConversationList.h"
#include "messages/QVChatGroupCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;
using platform::ImClient;
using platform::ImConversation;

QVChatGroupViewController::QVChatGroupViewController(QObject *parent) : ZRMyViewController(parent) {}

// The client, the notification centre and the table each hold a plain pointer or a handler that
// captures `this`, so each is detached before the members go.
QVChatGroupViewController::~QVChatGroupViewController()
{
    unregisterNotifications();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_myTableView) {
        m_myTableView->setDataSource(nullptr);
        m_myTableView->setDelegate(nullptr);
    }
    // The offline header belongs to the table only while it is shown there; otherwise it is ours.
    if (m_networkStateView && !m_networkStateView->parent())
        delete m_networkStateView.data();
}

void QVChatGroupViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    hideNaviBar(true);
    m_myTableView = new TableView(view()->bounds(), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVChatGroupCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    m_dataSource.clear();

    // Built here even when signed in, so the header and its label exist before the first state
    // change. isConnect then decides from the stored login flag whether the table shows it.
    networkStateView();
    isConnect(platform::UserDefaults::standardUserDefaults().boolForKey(
        QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey)));
    // The stored conversations are loaded first, because the clean-up on the next step picks its
    // candidates from what the client holds in memory.
    ImClient::instance().loadDataFromDatabase();
    removeEmptyConversationsFromDB();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVNotificationNames::kLoginStateChangeNotiFication),
        [this](const platform::Notification &notification) {
            // Turns the notification's flag into networkChanged's code: true gives 0 and shows no
            // header, false gives 1 and shows it.
            networkChanged(notification.object.toBool() ? 0 : 1);
        });
}

void QVChatGroupViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    // Read at each appearance and listened to only while in sight: what changed while away shows now.
    refreshAll();
}

void QVChatGroupViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    unregisterNotifications();
}

void QVChatGroupViewController::refreshAll()
{
    refreshDataSource();
    registerNotifications();
}

void QVChatGroupViewController::refreshDataSource()
{
    m_dataSource = loadDataSource();
    showDataSource();
}

void QVChatGroupViewController::showDataSource()
{
    if (m_myTableView)
        m_myTableView->reloadData();
    showNoConversationTip();
}

void QVChatGroupViewController::showNoConversationTip()
{
    // On the table, which is white and fills the page: behind it, where the screens' tip usually lies,
    // nobody would see it.
    if (m_myTableView)
        UIView_QVLayer::noneDataTipShow(m_myTableView, m_dataSource.isEmpty(),
                                        QString::fromUtf8(kNoConversationText),
                                        UIViewController_ZRPOP::kNoneDataTipDefaultY);
}

QList<ImConversation> QVChatGroupViewController::loadDataSource() const
{
    return QVConversationList::sorted(ImClient::instance().conversations());
}

void QVChatGroupViewController::removeEmptyConversationsFromDB()
{
    const QStringList chatters =
        QVConversationList::emptyConversationChatters(ImClient::instance().conversations());
    // The client is called only when there is something to remove; with no empty conversation the
    // store is left alone.
    if (!chatters.isEmpty())
        ImClient::instance().removeConversationsByChatters(chatters, true);
}

void QVChatGroupViewController::registerNotifications()
{
    // Removing before adding keeps this page registered once, however often refreshAll runs
    // without an unregister in between.
    ImClient::instance().removeChatListener(this);
    ImClient::instance().addChatListener(this);
    m_listening = true;
}

void QVChatGroupViewController::unregisterNotifications()
{
    // Both viewWillDisappear and the destructor come here; the flag makes the second call do
    // nothing.
    if (!m_listening)
        return;
    ImClient::instance().removeChatListener(this);
    m_listening = false;
}

View *QVChatGroupViewController::networkStateView()
{
    // Made once and then reused. The pointer is a QPointer, so if the table has deleted the header
    // it reads null here and a new one is built.
    if (m_networkStateView)
        return m_networkStateView;
    const qreal width = UtilityFunc::mainScreenSize().width();
    auto *header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(QColor(255, 199, 199, 128));
    auto *icon = new ImageView(QRectF(10, 12, 20, 20));
    icon->setImage(Image::named(QStringLiteral("messageSendFail")));
    header->addSubview(icon);
    // The icon spans 10 to 30, so the label starts at 35 and stops 10 short of the right edge: on
    // a screen 375 wide it is 330 wide.
    const qreal labelX = icon->frame().right() + 5;
    auto *label = new Label(QRectF(labelX, 0, width - labelX - 10, kHeaderHeight));
    label->setFont(Label::systemFont(15));
    label->setTextColor(Qt::gray);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.7);
    header->addSubview(label);
    m_networkStateLabel = label;
    header->setUserInteractionEnabled(true);
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { loginIm(); });
    addGestureRecognizer(header, tap);
    m_networkStateView = header;
    return header;
}

void QVChatGroupViewController::loginIm()
{
    // Only posts the request. The result comes back through the login-state notification, which
    // updates the header.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification));
}

void QVChatGroupViewController::isConnect(bool connected)
{
    if (!connected) {
        const bool refused = platform::UserDefaults::standardUserDefaults().boolForKey(
            QString::fromLatin1(QVDefaultsKeys::kImSignInRefusedKey));
        // Makes sure the label exists before its text is set. The text is chosen at each loss,
        // since the same header serves a refused sign-in and a lost connection.
        networkStateView();
        m_networkStateLabel->setText(QVLocalizedStrings::text(
            refused ? QStringLiteral("network.signInRefused") : QStringLiteral("network.disconnection")));
    }
    // A null header takes the view off the table; networkStateView() finds or rebuilds it when the
    // connection is lost again.
    if (m_myTableView)
        m_myTableView->setTableHeaderView(connected ? nullptr : networkStateView());
}

void QVChatGroupViewController::networkChanged(int state)
{
    // Only 1 counts as disconnected; any other state removes the header.
    isConnect(state != 1);
}

void QVChatGroupViewController::didUnreadMessagesCountChanged()
{
    refreshDataSource();
}

void QVChatGroupViewController::didUpdateGroupList(const QList<platform::ImGroup> &,
                                                   const platform::ImErrorOpt &)
{
    // Reread whether or not an error came with the update, as the list is taken from the client
    // and not from the arguments.
    refreshDataSource();
}

// A group renamed shows its new name at once, not when the list is next shown.
void QVChatGroupViewController::groupDidUpdateInfo(const platform::ImGroup &,
                                                   const platform::ImErrorOpt &error)
{
    if (!error)
        refreshDataSource();
}

int QVChatGroupViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_dataSource.size());
}

TableViewCell *QVChatGroupViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    auto *cell = static_cast<QVChatGroupCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVChatGroupCell::kReuseIdentifier)));
    // A new cell is made only when the table has none to reuse. Either way the next call fills it,
    // so nothing of its former row may be relied on.
    if (!cell)
        cell = new QVChatGroupCell();
    cell->setViewWithConversation(m_dataSource.value(indexPath.row()));
    return cell;
}

void QVChatGroupViewController::tableViewCommitEditingStyle(TableView *tableView,
                                                            TableViewCell::EditingStyle style,
                                                            const IndexPath &indexPath)
{
    // The row is checked against the list because a refresh may have shortened it since the table
    // drew the row.
    if (style != TableViewCell::EditingStyle::Delete || indexPath.row() >= m_dataSource.size())
        return;
    ImClient::instance().removeConversationByChatter(m_dataSource.at(indexPath.row()).chatter, true);
    // The list must shrink before the table deletes its row, as the row count is read from it:
    // with 5 conversations the table has to find 4 afterwards.
    m_dataSource.removeAt(indexPath.row());
    tableView->deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    showNoConversationTip();
}

void QVChatGroupViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row() >= m_dataSource.size())
        return;
    // A copy, so the chat is set up from the same conversation even if m_dataSource is replaced
    // meanwhile.
    const ImConversation conversation = m_dataSource.at(indexPath.row());
    ChatViewController *chat = nullptr;
    if (conversation.conversationType == platform::ImMessage::GroupChat) {
        chat = new ChatViewController(conversation.chatter, true);
        chat->setTitle(QVConversationList::groupName(conversation.chatter, ImClient::instance()));
    } else {
        chat = new ChatViewController(conversation.chatter, false);
        const QString name = QVChatUserManager::sharedInstance()
                                 .chatUserWithloginUser(conversation.chatter)
                                 .value(QStringLiteral("name"))
                                 .toString();
        // A partner without a stored name is titled by the chatter id, so the title is not left
        // blank.
        chat->setTitle(name.isEmpty() ? conversation.chatter : name);
    }
    // As a tab inside the message centre this page pushes through its host; without one, or once
    // the host is gone and the QPointer is null, it pushes by itself.
    if (m_pViewController)
        m_pViewController->tabPushViewController(chat);
    else
        tabPushViewController(chat);
}
