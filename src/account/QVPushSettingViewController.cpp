/*
 * Lists push settings in sections, with titles and footer texts taken from QVPushSettingTool.
 * Section 0 only reports whether system push is on; rows of later sections carry a switch. A
 * switch's tag encodes its section and row, which leads back to the title under which the tool
 * reads and stores the setting. No switch state is kept here, so reloading the table is enough to
 * show the current values.
 */
#include "account/QVPushSettingViewController.h"

#include <QFontMetricsF>

#include "core/account/QVPushSettingTool.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// Used both to measure the footer text and to place its label; the two widths must agree or the
// text would wrap differently from its measured height.
constexpr qreal kFooterInset = 15;
} // namespace

QVPushSettingViewController::QVPushSettingViewController(QObject *parent) : ZRMyViewController(parent) {}

QVPushSettingViewController::~QVPushSettingViewController() = default;

void QVPushSettingViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Grouped);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(40);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    setSourceData();
}

void QVPushSettingViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    // The system push state and the settings are read while cells are built, so reloading at each
    // appearance picks up changes made while the page was away.
    setSourceData();
}

// Titles and descriptions are matched by section index, so both lists are fetched together.
void QVPushSettingViewController::setSourceData()
{
    m_titles = QVPushSettingTool::titles();
    m_descs = QVPushSettingTool::descs();
    if (m_myTableView)
        m_myTableView->reloadData();
}

// Reverses the tag made in the cell method: 12 gives section 1, row 2. This holds only for
// sections of at most ten rows, as section 1, row 10 would give 20, the tag of section 2, row 0.
// An unknown position yields an empty title.
QString QVPushSettingViewController::titleForTag(int tag) const
{
    return m_titles.value(tag / 10).value(tag % 10);
}

bool QVPushSettingViewController::getSettingStateWithTag(int tag) const
{
    return QVPushSettingTool::settingState(titleForTag(tag));
}

void QVPushSettingViewController::switchButtonPressed(Switch *button)
{
    if (button)
        QVPushSettingTool::switchChanged(titleForTag(button->tag()), button->isOn());
}

// Finds a switch only if its row's cell currently exists. Visibility is tested relative to the
// table, so it works even while the page itself is off screen, and switches in hidden cells are
// passed over.
Switch *QVPushSettingViewController::switchWithTag(int tag) const
{
    if (!m_myTableView)
        return nullptr;
    for (Switch *button : m_myTableView->findChildren<Switch *>())
        if (button->tag() == tag && button->isVisibleTo(m_myTableView))
            return button;
    return nullptr;
}

int QVPushSettingViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_titles.size());
}

int QVPushSettingViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(m_titles.value(section).size());
}

TableViewCell *QVPushSettingViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyNewsCell"));
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("MyNewsCell"));
    cell->setAccessoryType(TableViewCell::AccessoryType::None);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(Qt::white);
    cell->contentView()->setBackgroundColor(Qt::white);
    // A reused cell drops the switch of its previous use.
    for (Switch *old : cell->contentView()->findChildren<Switch *>())
        old->deleteLater();
    cell->textLabel()->setText(m_titles.value(indexPath.section()).value(indexPath.row()));
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(QVLook::titleTextColor());
    // A cell last used in section 0 still holds the on or off text, which must not show beside a
    // switch.
    cell->detailTextLabel()->setText(QString());
    // Returning here leaves section 0 without switches, so tags start at 10.
    if (indexPath.section() == 0) {
        cell->detailTextLabel()->setText(QString::fromUtf8(QVPushSettingTool::judgeSystemPushIsOpen()
                                                               ? QVPushSettingTool::kOnText
                                                               : QVPushSettingTool::kOffText));
        cell->detailTextLabel()->setTextColor(QVLook::mutedColor());
        cell->detailTextLabel()->setFont(QVLook::bodyFont());
        return cell;
    }
    const int tag = indexPath.section() * 10 + indexPath.row();
    // In a table 320 wide the switch runs from 258 to 309, 11 short of the edge; its 31 of height
    // from 5 down fits the row height of 40.
    auto *button = new Switch(QRectF(tableView->width() - 62, 5, 51, 31));
    button->setTag(tag);
    button->setOnTintColor(QVLook::tintColor());
    // The state is set before the target is added, so filling in the stored value cannot come back
    // as a user's change.
    button->setOn(getSettingStateWithTag(tag));
    button->addTarget(
        this, [this](Control *sender) { switchButtonPressed(qobject_cast<Switch *>(sender)); },
        Control::ValueChanged);
    cell->contentView()->addSubview(button);
    return cell;
}

qreal QVPushSettingViewController::footerTextHeight(int section) const
{
    // Before the table exists 320 is assumed, giving 320 - 30 = 290 for the text. The height of
    // 10000 below is just a bound roomy enough for wrapped lines.
    const qreal width = (m_myTableView ? m_myTableView->width() : 320) - 2 * kFooterInset;
    const QFontMetricsF metrics(Label::systemFont(12));
    return metrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, m_descs.value(section))
        .height();
}

std::optional<qreal> QVPushSettingViewController::tableViewHeightForFooterInSection(TableView *, int section)
{
    // The extra 5 is the gap above the label in the footer view, so both methods must use the same
    // amount.
    return footerTextHeight(section) + 5;
}

QWidget *QVPushSettingViewController::tableViewViewForFooterInSection(TableView *tableView, int section)
{
    const qreal height = footerTextHeight(section);
    auto *footer = new View(QRectF(0, 0, tableView->width(), height + 5));
    footer->setBackgroundColor(Qt::transparent);
    auto *label = new Label(QRectF(kFooterInset, 5, tableView->width() - 2 * kFooterInset, height), footer);
    label->setFont(Label::systemFont(12));
    label->setTextColor(QVLook::mutedColor());
    // Zero lifts the line limit, so the label can show every line that was measured.
    label->setNumberOfLines(0);
    label->setText(m_descs.value(section));
    return footer;
}
