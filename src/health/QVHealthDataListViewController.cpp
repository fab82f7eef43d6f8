/*
 * Shows health records as a three-column table and lets the user delete one of them. The owner
 * hands over the list with setHealthData, before or after the view is built, and the table's data
 * source methods read that copy whenever the table asks for rows. Header and cells are put
 * together from the same column labels and grid view, so their columns line up. A tap leads
 * through an action sheet to a DELETE request, whose success runs the owner's refresh callback and
 * then updates the local copy and the table.
 */
#include "health/QVHealthDataListViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVGridLinesView.h"
#include "widgets/QVListRequest.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
// One grey serves both the label text and the grid lines, so a change here alters the two
// together.
QColor healthTableGrey()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f);
}
} // namespace

QVHealthDataListViewController::QVHealthDataListViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVHealthDataListViewController::~QVHealthDataListViewController() = default;

// Header and cells take their width from the screen, not from the table, so both get the same
// column positions even when a cell is created before the table has its final size.
qreal QVHealthDataListViewController::screenWidth() const
{
    return Window::keyScreenSize().width();
}

void QVHealthDataListViewController::setHealthData(const QVariantList &data)
{
    // The owner may call this before the view exists. The list is then only stored, and the table
    // reads it once viewDidLoad has made this object its data source.
    m_healthData = data;
    if (m_myTableView)
        m_myTableView->reloadData();
}

void QVHealthDataListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The health screen's bar is the only bar.
    if (naviBar())
        naviBar()->removeFromSuperview();
    showBarShadowView(false);
    view()->setBackgroundColor(Qt::white);
    m_myTableView = new TableView(view()->bounds(), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setSectionHeaderHeight(kRowHeight);
    // The grid view in each cell draws the dividers, so the table's own separators would double
    // them.
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
}

Label *QVHealthDataListViewController::contentLabelWithIndex(int column) const
{
    // The columns share what is left after a margin of 15 on both sides. On a screen 375 wide each
    // gets (375 - 30) / 3 = 115, so they start at 15, 130 and 245 and end at 360.
    const qreal width = (screenWidth() - 30) / 3;
    auto *label = new Label(QRectF(15 + width * column, 0, width, kRowHeight));
    label->setFont(Label::systemFont(12));
    label->setBackgroundColor(Qt::white);
    label->setTextColor(healthTableGrey());
    label->setTextAlignment(Qt::AlignCenter);
    // The cell code finds its labels again by this tag, so the tag must follow the column number.
    label->setTag(kColumnTagBase + column);
    return label;
}

// The table's lines over a row's three labels: the header draws all four edges, each row below it its
// sides and its foot, so that every divider is one line.
QVGridLinesView *QVHealthDataListViewController::gridLinesOfRow(bool header) const
{
    // A row leaves out its top edge because the foot of the header or row above already lies
    // there.
    const int edges =
        header ? QVGridLinesView::AllEdges
               : QVGridLinesView::LeftEdge | QVGridLinesView::RightEdge | QVGridLinesView::BottomEdge;
    return new QVGridLinesView(QRectF(15, 0, screenWidth() - 30, kRowHeight), 3, 1, healthTableGrey(), edges);
}

int QVHealthDataListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_healthData.size());
}

std::optional<qreal> QVHealthDataListViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return kRowHeight;
}

QWidget *QVHealthDataListViewController::tableViewViewForHeaderInSection(TableView *, int)
{
    auto *header = new View(QRectF(0, 0, screenWidth(), kRowHeight));
    header->setBackgroundColor(Qt::white);
    const QStringList titles{QStringLiteral("日期"), QStringLiteral("身高(CM)"), QStringLiteral("体重(KG)")};
    for (int i = 0; i < 3; ++i) {
        Label *label = contentLabelWithIndex(i);
        label->setText(titles.at(i));
        header->addSubview(label);
    }
    // The grid goes in after the labels, so that their white backgrounds do not cover its lines.
    header->addSubview(gridLinesOfRow(true));
    return header;
}

TableViewCell *QVHealthDataListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                              const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("HealthDataCell");
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Labels and grid are added only when a cell is created. A reused cell already has them, and
    // adding them again would stack a second set on the first.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, identifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        for (int i = 0; i < 3; ++i)
            cell->contentView()->addSubview(contentLabelWithIndex(i));
        cell->contentView()->addSubview(gridLinesOfRow(false));
    }
    // For a row past the end, value() gives an invalid QVariant and toMap() an empty map, so no
    // element outside the list is read.
    const QVariantMap record = m_healthData.value(indexPath.row()).toMap();
    // The order of the keys must match the header's titles: key 0 fills the label tagged 100, key
    // 1 the one tagged 101 and key 2 the one tagged 102.
    const QStringList keys{QStringLiteral("date"), QStringLiteral("height"), QStringLiteral("weight")};
    for (int i = 0; i < 3; ++i)
        if (auto *label = qobject_cast<Label *>(cell->contentView()->viewWithTag(kColumnTagBase + i)))
            label->setText(VariantValue::textValue(record.value(keys.at(i))));
    return cell;
}

void QVHealthDataListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int row = indexPath.row();
    // The sheet's answer comes later, when this controller may be gone; the QPointer is then null
    // and the choice is dropped. Index 0 is "删除", the sheet's only title.
    QPointer<QVHealthDataListViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("删除")}, 0, [self, row](int index) {
        if (self && index == 0)
            self->deleteHealthDataWithIndex(row);
    });
}

void QVHealthDataListViewController::deleteHealthDataWithIndex(int index)
{
    // An index outside the list sends no request, which also covers a list that became shorter
    // while the sheet was open.
    if (index < 0 || index >= m_healthData.size())
        return;
    const QString id = VariantValue::textValue(m_healthData.at(index).toMap().value(QStringLiteral("id")));
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除..."));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/health/%1").arg(id), QStringLiteral("DELETE"), {},
        [this, index](const QVariant &) {
            if (m_refreshHealthData)
                m_refreshHealthData();
            // The list can have changed since the request was sent, so the index is checked again
            // before the row is removed.
            if (index < m_healthData.size())
                m_healthData.removeAt(index);
            m_myTableView->reloadData();
        },
        [this](const platform::HttpError &) {
            // On failure the list and the table stay as they were, so the record can still be
            // tapped for another try.
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}
