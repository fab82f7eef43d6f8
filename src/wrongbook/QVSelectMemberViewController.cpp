/*
 * Shows the members of the current class in sections and hands the chosen one to the block before
 * closing. Two independent loads fill m_allContacts in whichever order they finish: teachers are
 * put in front, pupils are regrouped and appended, and each load may deliver twice, first from its
 * cache and then from the server. The table methods read that list directly, so each change to it
 * has to be followed by a reload. Header button and row tap both end in choose.
 */
#include "wrongbook/QVSelectMemberViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVContactGroupTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "messages/QVContactCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// The shape of every entry in m_allContacts: the table methods look up the title under "name" and
// the rows under "data", so both keys must stay as they are.
QVariantMap memberSection(const QString &name, const QVariantList &data)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("data"), data}};
}

// Shared by both requests, which ask for page 0 alone; kMemberRows therefore caps how many members
// of each kind are asked for.
QVariantMap memberQuery()
{
    return {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), QVWrongBookTool::kMemberRows}};
}

// Kind and class both go into the name, so that the lists of different classes never mix:
// "teacher" in class 12 gives get_class_contents_teacher_12.
QString memberCacheName(const char *kind)
{
    return QStringLiteral("get_class_contents_%1_%2")
        .arg(QString::fromLatin1(kind), VariantValue::textValue(QVUserTool::currentClassId()));
}
} // namespace

QVSelectMemberViewController::QVSelectMemberViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSelectMemberViewController::~QVSelectMemberViewController() = default;

void QVSelectMemberViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("请选择"));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setSectionIndexColor(QVLook::tintColor());
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 places the table behind the subviews the view already has.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    auto *all = new Button(QRectF(0, 0, Window::keyScreenSize().width(), 40));
    all->setTitle(QString::fromUtf8(QVWrongBookTool::kAllTitle));
    all->setBackgroundColor(Qt::white);
    all->setTitleColor(QVLook::tintColor());
    all->titleLabel()->setFont(Label::systemFont(15));
    all->addTarget(
        this, [this] { headButtonPressed(); }, Control::TouchUpInside);
    m_myTableView->setTableHeaderView(all);

    // The requests come last because a cached pupil list is shown within the call itself, which
    // needs the table to exist and the list to be empty of old sections.
    m_allContacts.clear();
    requestClassTeacherDataInfo();
    requestClassStudentDataInfo();
}

QStringList QVSelectMemberViewController::sectionTitles() const
{
    QStringList titles;
    for (const QVariant &section : m_allContacts)
        titles << VariantValue::textValue(section.toMap().value(QStringLiteral("name")));
    return titles;
}

// Teachers replace their own earlier section and go to the front; any other section is appended in
// the order of the calls. With teachers, A, B in the list, a second teacher answer removes the
// first entry and prepends the new one; with just A, B it is simply put before them. This is why
// the two loads may finish in either order.
void QVSelectMemberViewController::addContactsWithType(const QString &name, const QVariantList &data)
{
    if (name == QString::fromUtf8(QVWrongBookTool::kTeacherSectionTitle)) {
        // The emptiness test has to come first, as constFirst needs at least one title.
        if (!m_allContacts.isEmpty() && sectionTitles().constFirst() == name)
            m_allContacts.removeFirst();
        m_allContacts.prepend(memberSection(name, data));
        return;
    }
    m_allContacts.append(memberSection(name, data));
}

void QVSelectMemberViewController::requestClassTeacherDataInfo()
{
    QVListRequest::load(this, {QStringLiteral("rest/teacher"), memberQuery(), memberCacheName("teacher")},
                        [this](const QVariant &list, bool) {
                            addContactsWithType(QString::fromUtf8(QVWrongBookTool::kTeacherSectionTitle),
                                                list.toList());
                            m_myTableView->reloadData();
                        });
}

// Does by hand what the teacher load leaves to QVListRequest: cached pupils at once, then the
// server's answer over them. The client is a member so that it outlives this call; calling again
// replaces it.
void QVSelectMemberViewController::requestClassStudentDataInfo()
{
    const QString cacheName = memberCacheName("student");
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // Anything but a cached list is passed over, and the pupils then wait for the server.
    if (cached.typeId() == QMetaType::QVariantList) {
        dealStudentData(cached.toList());
        m_myTableView->reloadData();
    }
    m_studentHttpClient = std::make_unique<HSHttpClient>(view(), false, QString());
    // The picker may be closed before the answer comes; the guarded pointer is then null and both
    // callbacks do nothing.
    const QPointer<QVSelectMemberViewController> self(this);
    m_studentHttpClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/student"), QStringLiteral("GET"), memberQuery(),
        [self, cacheName](const QVariant &answer) {
            // An answer that is not a list leaves the cached pupils on screen and the cache file
            // as it was.
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            self->dealStudentData(answer.toList());
            self->m_myTableView->reloadData();
            // The ungrouped answer is stored, since the cached list goes through dealStudentData
            // again at the next opening.
            self->creatCache(answer, cacheName);
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithMessage(QString::fromUtf8(QVWrongBookTool::kLoadFailedText));
        });
}

// Rebuilds all pupil sections and the index from one ungrouped list. It runs for the cache and
// again for the answer, so appending without the clearing step would show each group twice. The
// caller reloads the table afterwards.
void QVSelectMemberViewController::dealStudentData(const QVariantList &students)
{
    // The student sections of an earlier answer (or the cache) give way to these.
    const QString teachers = QString::fromUtf8(QVWrongBookTool::kTeacherSectionTitle);
    // Sections are told apart by title alone, which works whether or not the teachers have arrived
    // yet.
    QVariantList kept;
    for (const QVariant &section : std::as_const(m_allContacts))
        if (VariantValue::textValue(section.toMap().value(QStringLiteral("name"))) == teachers)
            kept << section;
    m_allContacts = kept;
    const QVContactGroupTool::Grouping grouping = QVContactGroupTool::groupContacts(students);
    for (const QVariant &group : grouping.groups) {
        const QVariantMap section = group.toMap();
        addContactsWithType(VariantValue::textValue(section.value(QStringLiteral("name"))),
                            section.value(QStringLiteral("data")).toList());
    }
    // Replaced together with the groups, so that the index never describes an earlier list.
    m_searchIndexes = QVWrongBookTool::memberIndexTitles(grouping.indexTitles);
}

// QVariantList::value gives an invalid variant for a section out of range instead of asserting;
// the other lookups in this class lean on the same behaviour.
bool QVSelectMemberViewController::isTeacherSection(int section) const
{
    return VariantValue::textValue(m_allContacts.value(section).toMap().value(QStringLiteral("name"))) ==
           QString::fromUtf8(QVWrongBookTool::kTeacherSectionTitle);
}

// The block is optional and runs before the pop, while the picker is still on the navigation
// stack.
void QVSelectMemberViewController::choose(const QVariantMap &pick)
{
    if (m_didSelectWithInfo)
        m_didSelectWithInfo(pick);
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void QVSelectMemberViewController::headButtonPressed()
{
    choose(QVWrongBookTool::allMembersPick());
}

int QVSelectMemberViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_allContacts.size());
}

int QVSelectMemberViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(m_allContacts.value(section).toMap().value(QStringLiteral("data")).toList().size());
}

// Only a new cell gets the fixed look; the member and the teacher flag are set on every call,
// because a reused cell still carries those of another row.
TableViewCell *QVSelectMemberViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    const QString identifier = QString::fromLatin1(QVContactCell::kReuseIdentifier);
    auto *cell = qobject_cast<QVContactCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new QVContactCell(identifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    const QVariantMap member = m_allContacts.value(indexPath.section())
                                   .toMap()
                                   .value(QStringLiteral("data"))
                                   .toList()
                                   .value(indexPath.row())
                                   .toMap();
    cell->setViewWithInfo(member, isTeacherSection(indexPath.section()));
    return cell;
}

QStringList QVSelectMemberViewController::sectionIndexTitlesForTableView(TableView *)
{
    return m_searchIndexes;
}

// The index counts entries of m_searchIndexes, not sections. The two can differ, for example while
// the teacher section has not been loaded, so the section is looked up from both title lists
// rather than taken from the index.
int QVSelectMemberViewController::tableViewSectionForSectionIndexTitle(TableView *, const QString &,
                                                                       int index)
{
    return QVWrongBookTool::sectionForIndexTitle(index, m_searchIndexes, sectionTitles());
}

std::optional<qreal> QVSelectMemberViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                    const IndexPath &)
{
    return kRowHeight;
}

std::optional<qreal> QVSelectMemberViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return kHeaderHeight;
}

// The three leading spaces indent the title from the screen's edge.
QWidget *QVSelectMemberViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    auto *label = new Label(QRectF(0, 0, Window::keyScreenSize().width(), kHeaderHeight));
    label->setBackgroundColor(QColor(240, 240, 240));
    label->setText(QStringLiteral("   %1").arg(
        VariantValue::textValue(m_allContacts.value(section).toMap().value(QStringLiteral("name")))));
    label->setFont(QVLook::captionFont());
    label->setTextColor(QVLook::tintColor());
    return label;
}

void QVSelectMemberViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const QVariantMap member = m_allContacts.value(indexPath.section())
                                   .toMap()
                                   .value(QStringLiteral("data"))
                                   .toList()
                                   .value(indexPath.row())
                                   .toMap();
    // A path that leads to no member yields an empty map; the tap is then ignored and the picker
    // stays open.
    if (member.isEmpty())
        return;
    choose(QVWrongBookTool::memberPick(member, isTeacherSection(indexPath.section())));
}
