/*
 * Feeds two tables, the contacts book and the search results, from one QVContactsBook and acts on
 * what is tapped in them. viewDidLoad builds the tables and the first section, then starts two
 * separate list requests; each list that arrives goes into the book, reloads the table and is
 * cached. Both tables use this object as data source and delegate, so the shared callbacks ask
 * isResults which one is calling. Buttons in person rows come in through
 * contactCellClickedAtIndexWithInfo: a teacher's row acts at once, while a pupil's phone and
 * message buttons first run a parents request, whose answer operationWithResult turns into a call
 * or a chat.
 */
#include "messages/QVMainContactsViewController.h"

#include "chatViews/ChatViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVParentsLookup.h"
#include "core/messages/QVPrivateChatRule.h"
#include "core/school/QVSchoolNewsTool.h"
#include "messages/QVContactsViewController.h"
#include "messages/QVMainContactCell.h"
#include "messages/QVParentsChooser.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVSearchBar.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

namespace {
QString mainContactsText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVMainContactsViewController::QVMainContactsViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMainContactsViewController::~QVMainContactsViewController()
{
    // Both members are QPointers, so a table that is already destroyed reads as null and is
    // skipped. One that is still alive must not call back into this object after it is gone.
    for (TableView *table : {m_results.data(), m_myTableView.data()}) {
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
}

void QVMainContactsViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    hideNaviBar(true);
    m_myTableView = new TableView(view()->bounds(), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVMainContactCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setSectionIndexColor(QVLook::tintColor());
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // The table has to exist by now: addSearchBar puts the bar into its header, and hideSearchBar
    // measures its content.
    addSearchBar();
    hideSearchBar();

    // The number and order of these entries matter later, because isSchoolAddressRow recognises
    // the school book by them.
    const QString className = VariantValue::textValue(QVUserTool::currentClassName());
    m_book.setFirstSection(QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher
                               ? QStringList{QString::fromUtf8(kSchoolAddressTitle), className}
                               : QStringList{className});
    requestClassTeacherDataInfo();
    requestClassStudentDataInfo();
}

// Makes the bar the header of the book's table, so it scrolls with the rows. The results table
// comes from the search controller and gets the same row height, since its rows are
// QVMainContactCell too.
void QVMainContactsViewController::addSearchBar()
{
    auto *bar = new QVSearchBar(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kSearchBarHeight));
    bar->setPlaceholder(QString::fromUtf8(kSearchPlaceholder));
    m_searchBar = bar->textField();
    m_myTableView->setTableHeaderView(bar);
    m_searchController = new QVMySearchDisplayController(m_searchBar, this);
    m_results = m_searchController->searchResultsTableView();
    m_results->setRowHeight(QVMainContactCell::kRowHeight);
    m_results->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_results->setDataSource(this);
    m_results->setDelegate(this);
}

void QVMainContactsViewController::hideSearchBar()
{
    // A short list is stretched so that the bar can start scrolled out of sight above the first row.
    const QSizeF screen = UtilityFunc::mainScreenSize();
    // On a screen 568 high the limit is 548: content of 300 is stretched to 548 and scrolled by
    // the bar's 44, while content of 600 keeps its size and offset. The list answers call this
    // again after reloading, because new rows change the content height.
    if (m_myTableView->contentSize().height() < screen.height() - 20) {
        m_myTableView->setContentSize(QSizeF(screen.width(), screen.height() - 20));
        m_myTableView->setContentOffset(QPointF(0, kSearchBarHeight));
    }
}

void QVMainContactsViewController::requestClassTeacherDataInfo()
{
    const QString name = QVContactsViewController::teacherCacheName();
    // The loading notice is asked for only when no earlier answer is cached under this name.
    const bool cached = cacheWithLocalCacheFileName(name).isValid();
    HSHttpClient *client = httpClientshowHUD(!cached, QString::fromUtf8(QVSchoolNewsTool::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/teacher"), QStringLiteral("GET"),
        {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), kListRows}},
        [this, name](const QVariant &answer) {
            // An answer that is not a list is dropped here, so the book, the table and the cache
            // keep what they had.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            m_book.setTeachers(answer.toList());
            m_myTableView->reloadData();
            hideSearchBar();
            creatCache(answer, name);
        },
        [this](const platform::HttpError &error) { listRequestFailed(error); });
}

void QVMainContactsViewController::requestClassStudentDataInfo()
{
    const QString name = QVContactsViewController::studentCacheName();
    // The client is held in a member so that it lives past this call while the answer is pending.
    // Calling the method again destroys the earlier client.
    m_studentHttpClient = std::make_unique<HSHttpClient>(view(), false, QString());
    m_studentHttpClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/student"), QStringLiteral("GET"),
        {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
         {QStringLiteral("isOn"), 1},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), kListRows}},
        [this, name](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            m_book.setStudents(answer.toList());
            m_myTableView->reloadData();
            hideSearchBar();
            creatCache(answer, name);
        },
        [this](const platform::HttpError &error) { listRequestFailed(error); });
}

// Shared by the teacher and the pupil request. Any failure shows the notice, but only one that
// failureText marks as a refusal goes on to replace the table's footer.
void QVMainContactsViewController::listRequestFailed(const platform::HttpError &error)
{
    bool refused = false;
    const QString text = QVListRequest::failureText(error, &refused);
    showErrorMsgWithMessage(text);
    if (!refused || !m_myTableView)
        return;
    // The class's book is closed to this user (a child waiting for a teacher's approval, say): the
    // reason stands under what the book still offers instead of an empty list.
    const qreal width = m_myTableView->width();
    // The footer starts with no height because the line's height depends on the text. Once the
    // line is placed, the footer is grown to fit it: a line ending at 60 gives a footer of 60 + 40
    // = 100.
    auto *footer = new View(QRectF(0, 0, width, 0));
    Label *line = UIView_QVLayer::noneDataTipShow(footer, true, text, kRefusalMargin);
    footer->setFrame(QRectF(0, 0, width, line->frame().bottom() + kRefusalMargin));
    m_myTableView->setTableFooterView(footer);
    hideSearchBar();
}

// Looks up the parents of the pupil in m_selectedUserInfo, so that record must be set before the
// call. The type, kCall or kMessage, is not sent with the request; it is only carried along to
// operationWithResult.
void QVMainContactsViewController::requestParentsInfoWithOprationType(int type)
{
    // A new look-up replaces the previous one, so only the latest answer acts.
    m_parentsHttpClient = std::make_unique<HSHttpClient>(view(), false, QString());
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

// QVParentsLookup works out from the answer and the type what is to happen, and QVParentsChooser
// carries it out, handing the parent back to the callback below.
void QVMainContactsViewController::operationWithResult(const QVariant &answer, int type)
{
    const QVParentsLookup::Outcome outcome = QVParentsLookup::outcome(answer, type);
    // The keyboard is put away only when there is a choice to show, so that it does not stay up
    // along with the chooser.
    if (outcome.kind == QVParentsLookup::Kind::Choose && m_searchBar)
        m_searchBar->resignFirstResponder();
    // The callback may run after the user has taken time to choose, and this screen can be gone by
    // then, since the message centre drops it on a tab switch. The guarded pointer then reads as
    // null and the choice is ignored.
    QPointer<QVMainContactsViewController> self(this);
    QVParentsChooser::present(this, outcome, [self, type](const QVariantMap &parent) {
        if (!self)
            return;
        if (type == QVParentsLookup::kCall)
            self->callParentWithInfo(parent);
        else
            self->enterChatViewWithInfo(parent, false);
    });
}

// Opens a private chat with a teacher or a parent; isTeacher tells the rule class which kind of
// person the record describes.
void QVMainContactsViewController::enterChatViewWithInfo(const QVariantMap &info, bool isTeacher)
{
    // The user's own record opens no chat, and nothing is stored for it.
    if (QVPrivateChatRule::isCurrentUser(info, isTeacher))
        return;
    const QString chatter = mainContactsText(info, "id");
    // The partner is stored before the chat is made, and under the same id that names the chat.
    QVChatUserManager::sharedInstance().addChatUser(QVPrivateChatRule::chatUserRecord(info, isTeacher),
                                                    chatter);
    // The second argument is false for a single partner; the class chat opened from the first
    // section passes true together with the group's id.
    auto *chat = new ChatViewController(chatter, false);
    chat->setTitle(mainContactsText(info, "name"));
    push(chat);
}

void QVMainContactsViewController::callParentWithInfo(const QVariantMap &info)
{
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
    QVUserToolView::callPhone(mainContactsText(info, "mobile"));
}

// The message centre does the pushing when it is set, because this screen is only a tab inside it.
// Without one, the screen pushes for itself.
void QVMainContactsViewController::push(ViewController *screen)
{
    if (m_pViewController)
        m_pViewController->tabPushViewController(screen);
    else
        tabPushViewController(screen);
}

// With two entries in the first section, row 0 is the school book and row 1 the class. With a
// single entry, row 0 is the class, so the size test is what keeps it from being taken for the
// school book.
bool QVMainContactsViewController::isSchoolAddressRow(const IndexPath &indexPath) const
{
    // A teacher's first section starts with the whole school's book; the class row comes after it.
    return indexPath.section() == 0 && indexPath.row() == 0 && sectionRows(0).size() > 1;
}

// Any table other than the book's own counts as the results table; null does not.
bool QVMainContactsViewController::isResults(TableView *tableView) const
{
    return tableView && tableView != m_myTableView;
}

// A section out of range yields an empty list, because value() returns an empty variant instead of
// failing. Callers therefore need no range check.
QVariantList QVMainContactsViewController::sectionRows(int section) const
{
    return m_book.sections().value(section).toMap().value(QStringLiteral("data")).toList();
}

int QVMainContactsViewController::numberOfSectionsInTableView(TableView *tableView)
{
    return isResults(tableView) ? 1 : int(m_book.sections().size());
}

int QVMainContactsViewController::tableViewNumberOfRowsInSection(TableView *tableView, int section)
{
    if (isResults(tableView)) {
        // The search runs when the results table asks for its row count, and the hits are kept.
        // The cells then read from the same list that gave the count, so the two cannot disagree.
        m_contactsDidSearch = m_book.search(m_searchBar ? m_searchBar->text() : QString());
        return int(m_contactsDidSearch.size());
    }
    return int(sectionRows(section).size());
}

TableViewCell *QVMainContactsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    // The results table also has a section 0, but it holds people, so the table must be checked as
    // well as the section.
    if (!isResults(tableView) && indexPath.section() == 0) {
        TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
        // The fixed look is set once, when the cell is made. A reused cell only gets the text and
        // image below, which must therefore be set on every pass.
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("Cell"));
            cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
            cell->setBackgroundColor(Qt::white);
            cell->contentView()->setBackgroundColor(Qt::white);
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            cell->textLabel()->setFont(Label::systemFont(14));
            cell->textLabel()->setTextColor(Qt::darkGray);
        }
        const QString entry = sectionRows(0).value(indexPath.row()).toString();
        cell->textLabel()->setText(entry);
        cell->imageView()->setImage(Image::named(isSchoolAddressRow(indexPath)
                                                     ? QStringLiteral("message_contact_s")
                                                     : QStringLiteral("groupchat_icon")));
        return cell;
    }
    // The cast is valid only as long as nothing but QVMainContactCell is queued under this
    // identifier.
    auto *cell = static_cast<QVMainContactCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVMainContactCell")));
    if (!cell) {
        cell = new QVMainContactCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setDelegate(this);
    }
    if (isResults(tableView)) {
        // The search covers pupils only, so a hit is never shown as a teacher.
        cell->setViewWithInfo(m_contactsDidSearch.value(indexPath.row()).toMap(), false);
    } else {
        // Teachers are recognised by their section's title, not by its position, so the test does
        // not depend on which sections the book currently has.
        const QVariantMap section = m_book.sections().value(indexPath.section()).toMap();
        cell->setViewWithInfo(section.value(QStringLiteral("data")).toList().value(indexPath.row()).toMap(),
                              section.value(QStringLiteral("name")).toString() ==
                                  QString::fromUtf8(QVContactsBook::kTeacherTitle));
    }
    return cell;
}

QStringList QVMainContactsViewController::sectionIndexTitlesForTableView(TableView *tableView)
{
    return isResults(tableView) ? QStringList() : m_book.indexTitles();
}

std::optional<qreal> QVMainContactsViewController::tableViewHeightForHeaderInSection(TableView *tableView,
                                                                                     int section)
{
    return isResults(tableView) || section == 0 ? 0 : kSectionHeaderHeight;
}

QWidget *QVMainContactsViewController::tableViewViewForHeaderInSection(TableView *tableView, int section)
{
    if (isResults(tableView) || section == 0)
        return nullptr;
    auto *label = new Label(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kHeaderLabelHeight));
    label->setBackgroundColor(QColor(240, 240, 240));
    // The leading spaces set the title in from the label's left edge.
    label->setText(QStringLiteral("   %1").arg(
        m_book.sections().value(section).toMap().value(QStringLiteral("name")).toString()));
    label->setFont(QVLook::captionFont());
    label->setTextColor(QVLook::tintColor());
    return label;
}

void QVMainContactsViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Person rows act through their buttons, so a tap on the row itself only clears the selection.
    if (isResults(tableView) || indexPath.section() != 0)
        return;
    if (isSchoolAddressRow(indexPath)) {
        // The registry may return null for the name, in which case nothing is pushed.
        if (ZRMyViewController *page =
                QVScreenRegistry::createByClassName(QStringLiteral("QVSchoolAdressViewController")))
            push(page);
        return;
    }
    auto *chat = new ChatViewController(VariantValue::textValue(QVUserTool::currentClassGroupId()), true);
    chat->setTitle(VariantValue::textValue(QVUserTool::currentClassName()));
    push(chat);
}

void QVMainContactsViewController::contactCellClickedAtIndexWithInfo(QVMainContactCell *, int index,
                                                                     const QVariantMap &info)
{
    // The record is kept before anything is dispatched, because the parents request reads the
    // pupil's id from it.
    m_selectedUserInfo = info;
    const bool teacher = VariantValue::integerValue(info.value(QStringLiteral("isTeacher"))) == 1;
    switch (index) {
    case QVMainContactCell::kPhoneButton: {
        // A pupil's record is not called directly: the number comes from the parent that the
        // look-up yields.
        if (!teacher) {
            requestParentsInfoWithOprationType(QVParentsLookup::kCall);
            return;
        }
        const QString mobile = mainContactsText(info, "mobile");
        if (mobile.isEmpty())
            UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(QVParentsLookup::kNoPhoneText));
        else
            QVUserToolView::callPhone(mobile);
        return;
    }
    case QVMainContactCell::kMessageButton:
        if (teacher)
            enterChatViewWithInfo(info, true);
        else
            requestParentsInfoWithOprationType(QVParentsLookup::kMessage);
        return;
    case QVMainContactCell::kPhotoButton: {
        ZRMyViewController *page = QVScreenRegistry::createByClassName(
            QStringLiteral("QVUserWeiboViewController"),
            {{QStringLiteral("weiboUserId"), info.value(QStringLiteral("id"))},
             {QStringLiteral("userNickName"), info.value(QStringLiteral("name"))},
             {QStringLiteral("weiboType"), teacher ? 3 : 2}});
        if (!page)
            return;
        // Unlike push(), this path uses the message centre's navigation controller directly. If
        // there is none, nobody takes over the new page, so it is deleted here instead of being
        // left behind.
        NavigationController *navigation =
            m_pViewController ? m_pViewController->navigationController() : nullptr;
        if (navigation)
            navigation->pushViewController(page, true);
        else
            delete page;
        return;
    }
    default:
        return;
    }
}
