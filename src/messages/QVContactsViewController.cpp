/*
 * Shows the teachers and pupils of the current class as a two-section table and turns row taps and
 * button presses into calls, chats, feed pages or the choice of a recipient. Loading the view
 * builds the table, then takes each list from its cache and asks the server for it again; a list
 * answer replaces the rows, redraws the table and refreshes the cache. Section 0 means teachers
 * and section 1 pupils throughout, and recordAt turns a table position into a record. That record
 * is kept in m_selectedUserInfo, which the parents look-up and the forward confirmation read, so
 * it must be set before either starts.
 */
#include "messages/QVContactsViewController.h"

#include "chatViews/ChatViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/messages/QVParentsLookup.h"
#include "core/messages/QVPrivateChatRule.h"
#include "core/school/QVSchoolNewsTool.h"
#include "messages/QVContactCell.h"
#include "messages/QVParentsChooser.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
QString contactsText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVContactsViewController::QVContactsViewController(QObject *parent) : ZRMyViewController(parent) {}

QVContactsViewController::~QVContactsViewController()
{
    // m_myTableView is a QPointer, so it is null if the view never loaded or the table is already
    // gone. A table that still exists must forget this object here, or it could call a destroyed
    // data source or delegate.
    if (m_myTableView) {
        m_myTableView->setDataSource(nullptr);
        m_myTableView->setDelegate(nullptr);
    }
}

QString QVContactsViewController::teacherCacheName()
{
    // The class id is part of the name, so each class has an entry of its own: class 12 reads and
    // writes get_class_contents_teacher_12.
    return QStringLiteral("get_class_contents_teacher_%1")
        .arg(VariantValue::textValue(QVUserTool::currentClassId()));
}

QString QVContactsViewController::studentCacheName()
{
    return QStringLiteral("get_class_contents_student_%1")
        .arg(VariantValue::textValue(QVUserTool::currentClassId()));
}

void QVContactsViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    if (m_contactsType == QVContactCell::kForwardType)
        setNaviBarLeftBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(
            QString::fromUtf8(kCancelTitle), this, [this] { cancelButtonPressed(); }));
    const QRectF bounds = view()->bounds();
    // The table starts under the navigation bar and gives up the same height, so its bottom edge
    // meets the view's. With a bar of 64 in a view 568 high it would start at 64 and be 504 high.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVContactCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table behind the subviews the view already has, so it does not cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Both requests come after the table is built, because their success handler calls reloadData
    // on it.
    requestClassTeacherDataInfo();
    requestClassStudentDataInfo();
}

// Fetches one list for either section. The target list is passed as a pointer and written only
// when the answer arrives, so it must be a member of this controller, never a local of the caller.
void QVContactsViewController::loadList(const QString &resource, const QString &cacheName,
                                        HSHttpClient *client, const QVariantMap &parameters,
                                        QVariantList *contacts)
{
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(resource), QStringLiteral("GET"), parameters,
        [this, cacheName, contacts](const QVariant &answer) {
            // An answer that is not a list changes neither the rows nor the cache. An empty list
            // does pass this test and empties the section.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            *contacts = answer.toList();
            // The list is replaced before the reload, since the table reads its row counts and
            // records from it. The answer is then cached under the name worked out when the
            // request began, so a change of class in the meantime does not file it under the wrong
            // one.
            m_myTableView->reloadData();
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            // A failed request leaves the rows that came from the cache in place and only adds the
            // message.
            showErrorMsgWithMessage(QString::fromUtf8(QVSchoolNewsTool::kLoadFailedText));
        });
}

void QVContactsViewController::requestClassTeacherDataInfo()
{
    const QString name = teacherCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(name);
    if (cached.typeId() == QMetaType::QVariantList)
        m_teacherContacts = cached.toList();
    // The loading indicator is asked for only when the cache gave nothing; otherwise the refresh
    // runs behind the rows already held.
    HSHttpClient *client =
        httpClientshowHUD(!cached.isValid(), QString::fromUtf8(QVSchoolNewsTool::kLoadingText));
    // The list is asked for as a single page: page 0 with kListRows, that is 1000, rows. No second
    // page is ever requested.
    loadList(QStringLiteral("teacher"), name, client,
             {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
              {QStringLiteral("page"), 0},
              {QStringLiteral("rows"), kListRows}},
             &m_teacherContacts);
}

void QVContactsViewController::requestClassStudentDataInfo()
{
    const QString name = studentCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(name);
    if (cached.typeId() == QMetaType::QVariantList)
        m_studentContacts = cached.toList();
    // Assigning a new client destroys the one from an earlier call. The member keeps the client
    // alive after this method returns, while the request is still running.
    m_studentHttpClient = std::make_unique<HSHttpClient>(view(), false, QString());
    loadList(QStringLiteral("student"), name, m_studentHttpClient.get(),
             {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
              {QStringLiteral("isOn"), 1},
              {QStringLiteral("page"), 0},
              {QStringLiteral("rows"), kListRows}},
             &m_studentContacts);
}

// Looks up the parents of the pupil in m_selectedUserInfo, which the caller must have stored
// first. The type is carried along to operationWithResult, where it decides what happens with the
// chosen parent.
void QVContactsViewController::requestParentsInfoWithOprationType(int type)
{
    // A new look-up replaces the previous one, so only the latest answer acts; the pupil list runs on
    // a client of its own and is never cancelled by it.
    m_parentsHttpClient = std::make_unique<HSHttpClient>(view(), false, QString());
    // The pupil's id is copied into the parameters now, so a later press that changes
    // m_selectedUserInfo does not alter this request.
    m_parentsHttpClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/parents"), QStringLiteral("GET"),
        {{QStringLiteral("studentId"), m_selectedUserInfo.value(QStringLiteral("id"))},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), kParentsRows}},
        [this, type](const QVariant &answer) { operationWithResult(answer, type); },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVSchoolNewsTool::kLoadFailedText));
        });
}

void QVContactsViewController::operationWithResult(const QVariant &answer, int type)
{
    // The chooser may call back after this screen is gone, so the callback holds a QPointer and
    // gives up when it has become null.
    QPointer<QVContactsViewController> self(this);
    QVParentsChooser::present(this, QVParentsLookup::outcome(answer, type),
                              [self, type](const QVariantMap &parent) {
                                  if (!self)
                                      return;
                                  // Each type other than kCall leads to a chat. The 1 passed there
                                  // marks the record as a parent's, which selects "displayName"
                                  // for the title and the non-teacher form of the check for
                                  // oneself.
                                  if (type == QVParentsLookup::kCall)
                                      self->callParentWithInfo(parent);
                                  else
                                      self->enterChatViewWithInfo(parent, 1);
                              });
}

void QVContactsViewController::enterChatViewWithInfo(const QVariantMap &info, int section)
{
    const bool teacher = section == 0;
    // Checked before the chat screen is created, so a press on one's own record ends here with
    // nothing to clean up.
    if (QVPrivateChatRule::isCurrentUser(info, teacher))
        return;
    auto *chat = new ChatViewController(contactsText(info, "id"), false);
    chat->setTitle(teacher ? contactsText(info, "name") : contactsText(info, "displayName"));
    tabPushViewController(chat);
}

void QVContactsViewController::callParentWithInfo(const QVariantMap &info)
{
    QVUserToolView::callPhone(contactsText(info, "mobile"));
}

// Closes the screen without calling m_backWithUserId, so the opener is handed no id.
void QVContactsViewController::cancelButtonPressed()
{
    dismissViewControllerAnimated(true);
}

QVariantMap QVContactsViewController::recordAt(const IndexPath &indexPath) const
{
    const QVariantList &list = indexPath.section() == 0 ? m_teacherContacts : m_studentContacts;
    // QList::value gives an invalid QVariant for a row outside the list, which toMap turns into an
    // empty map. Callers therefore get a record without fields instead of an out-of-range access.
    return list.value(indexPath.row()).toMap();
}

int QVContactsViewController::numberOfSectionsInTableView(TableView *)
{
    return 2;
}

int QVContactsViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(section == 0 ? m_teacherContacts.size() : m_studentContacts.size());
}

TableViewCell *QVContactsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    // The static_cast holds only while cells registered under this identifier are QVContactCell
    // objects. Settings that are the same for each row are made once, on creation; what depends on
    // the person is filled in below for new and reused cells alike.
    auto *cell = static_cast<QVContactCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVContactCell::kReuseIdentifier)));
    if (!cell) {
        cell = new QVContactCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setDelegate(this);
    }
    cell->setViewWithInfo(recordAt(indexPath), indexPath.section() == 0, m_contactsType);
    return cell;
}

std::optional<qreal> QVContactsViewController::tableViewHeightForHeaderInSection(TableView *tableView, int)
{
    // The list's own header height: a plain list gives an untitled header none of its own.
    return tableView->sectionHeaderHeight();
}

QWidget *QVContactsViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    auto *label = new Label(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kHeaderLabelHeight));
    label->setBackgroundColor(QColor(240, 240, 240));
    // The three leading spaces serve as the left margin of the title, because the label itself
    // starts at x 0.
    label->setText(QStringLiteral("   %1").arg(
        QString::fromUtf8(section == 0 ? kTeacherSectionTitle : kStudentSectionTitle)));
    label->setFont(QVLook::captionFont());
    label->setTextColor(Qt::darkGray);
    return label;
}

void QVContactsViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Only a teacher stands for an account the forwarded message can reach: a pupil's id would name
    // whichever user shares that number.
    if (m_contactsType != QVContactCell::kForwardType || indexPath.section() != 0)
        return;
    m_selectedUserInfo = recordAt(indexPath);
    QPointer<QVContactsViewController> self(this);
    // Button 0 is cancel and 1 is the single confirm title. Either answer closes this screen, but
    // only 1 hands over the id, and it does so before the dismissal starts.
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self](int buttonIndex) {
            if (!self)
                return;
            if (buttonIndex == 1 && self->m_backWithUserId)
                self->m_backWithUserId(self->m_selectedUserInfo.value(QStringLiteral("id")));
            self->dismissViewControllerAnimated(true);
        },
        QString::fromUtf8(kSendToTitle),
        QStringLiteral("%1 - %2").arg(contactsText(m_selectedUserInfo, "name"),
                                      contactsText(m_selectedUserInfo, "courseName")),
        QString::fromUtf8(kCancelTitle), {QString::fromUtf8(kConfirmTitle)});
}

void QVContactsViewController::contactCellClickedAtIndex(QVContactCell *cell, int index)
{
    // The position is looked up at the moment of the press, because a reused cell stands for
    // different people over time. A cell the table cannot place gives an invalid path, and the
    // press is ignored.
    const IndexPath indexPath = m_myTableView ? m_myTableView->indexPathForCell(cell) : IndexPath();
    if (!indexPath.isValid())
        return;
    m_selectedUserInfo = recordAt(indexPath);
    const bool teacher = indexPath.section() == 0;
    switch (index) {
    case QVContactCell::kPhoneButton: {
        // A pupil's row never dials directly: the parents are looked up first, and the call
        // follows from their answer. A teacher's number is already in the record and is only
        // checked for being empty.
        if (!teacher) {
            requestParentsInfoWithOprationType(QVParentsLookup::kCall);
            return;
        }
        const QString mobile = contactsText(m_selectedUserInfo, "mobile");
        if (mobile.isEmpty())
            UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(QVParentsLookup::kNoPhoneText));
        else
            QVUserToolView::callPhone(mobile);
        return;
    }
    case QVContactCell::kMessageButton:
        if (teacher)
            enterChatViewWithInfo(m_selectedUserInfo, 0);
        else
            requestParentsInfoWithOprationType(QVParentsLookup::kMessage);
        return;
    case QVContactCell::kWeiboButton: {
        // The page is created by its class name, so this code needs no header for it. The
        // properties carry the person's id and name, and weiboType is 3 for a teacher and 2 for a
        // pupil.
        ZRMyViewController *page = QVScreenRegistry::createByClassName(
            QStringLiteral("QVUserWeiboViewController"),
            {{QStringLiteral("weiboUserId"), m_selectedUserInfo.value(QStringLiteral("id"))},
             {QStringLiteral("userNickName"), m_selectedUserInfo.value(QStringLiteral("name"))},
             {QStringLiteral("weiboType"), teacher ? 3 : 2}});
        if (!page)
            return;
        // Without a navigation controller nobody takes over the new page, so it is deleted here.
        if (NavigationController *navigation = navigationController())
            navigation->pushViewController(page, true);
        else
            delete page;
        return;
    }
    default:
        return;
    }
}
