/*
 * Builds the picker's columns, fills them by a chain of requests and turns each tap into either
 * the next request or the final report. The columns share this object as data source and delegate,
 * and rowsOf tells them apart by pointer. An answer is stored before its column reloads, because
 * the table reads its rows back from the stored list. Preselected and tapped records go into the
 * same members, so report needs no distinction between them. Preselected rows are highlighted a
 * moment later through the scheduler, and a tap in an earlier column cancels that.
 */
#include "account/QVTopSelectRegionView.h"

#include <QPointer>

#include "account/QVTopSelectedStyleCell.h"
#include "core/HSHttpClient.h"
#include "core/QVAppInterface.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVRegionCascade.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Label.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
const QString kRegionCellIdentifier = QStringLiteral("QVTopSelectedStyleCell");
const QColor kFirstColumnColor(229, 229, 229);
} // namespace

QVTopSelectRegionView::QVTopSelectRegionView(const QRectF &frame, int type, QWidget *parent)
    : QVTopSelectView(frame, parent), m_type(type)
{
    build();
}

QVTopSelectRegionView::~QVTopSelectRegionView()
{
    // Delayed selections are scheduled under this object as owner, so one call drops those still
    // waiting.
    platform::Scheduler::instance().cancelAll(this);
    m_httpClient.reset();
    for (TableView *table : {m_leftTableView, m_rightTableView, m_thirdTableView}) {
        if (table) {
            // A column may outlive this body, when the data source and delegate parts of the
            // object are already gone. Clearing both pointers keeps it from calling back into
            // them. The third column is null in the school kind, hence the test.
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
    }
}

void QVTopSelectRegionView::build()
{
    const qreal w = width();
    const qreal columnHeight = unfoldedHeight() - kTitleHeight;
    View *panel = contentView();

    m_titleLabel = new Label(QRectF(0, 0, w, kTitleHeight));
    m_titleLabel->setBackgroundColor(Qt::black);
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setFont(Label::systemFont(15));
    m_titleLabel->setText(m_type == kRegionType ? QStringLiteral("        选择区域")
                                                : QStringLiteral("        选择学校"));
    panel->addSubview(m_titleLabel);

    // The last column takes what is left of the width, so rounding leaves no gap at the right
    // edge. At a width of 375 the region kind gets three columns of 125, the school kind one of
    // 250 and one of 125.
    if (m_type == kRegionType) {
        m_leftTableView = addColumn(0, w / 3, kFirstColumnColor);
        m_rightTableView = addColumn(w / 3, w / 3, Qt::white);
        m_thirdTableView = addColumn(2 * w / 3, w - 2 * w / 3, Qt::white);
        panel->addSubview(
            QVUserToolView::createLine216WithFrame(QRectF(w / 3, kTitleHeight, 0.5, columnHeight)));
    } else {
        m_leftTableView = addColumn(0, 2 * w / 3, kFirstColumnColor);
        m_rightTableView = addColumn(2 * w / 3, w - 2 * w / 3, Qt::white);
    }
    panel->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(2 * w / 3, kTitleHeight, 0.5, columnHeight)));
}

// Until the caller stores the returned pointer, rowsOf does not know the new table and answers it
// with the empty list, so a table that asks for rows this early gets none.
TableView *QVTopSelectRegionView::addColumn(qreal x, qreal width, const QColor &background)
{
    auto *table = new TableView(QRectF(x, kTitleHeight, width, unfoldedHeight() - kTitleHeight),
                                TableView::Style::Plain);
    table->setBackgroundColor(background);
    table->setSeparatorStyle(TableView::SeparatorStyle::None);
    table->setRowHeight(QVTopSelectedStyleCell::kRowHeight);
    table->setDataSource(this);
    table->setDelegate(this);
    contentView()->addSubview(table);
    return table;
}

void QVTopSelectRegionView::showFromTop()
{
    showFromTopWithDataId(0);
}

void QVTopSelectRegionView::showFromTopWithDataId(qint64 dataId)
{
    // The qualified call reaches the base class directly; a plain showFromTop() would come back
    // here through the override and recurse without end.
    QVTopSelectView::showFromTop();
    // Stored before the request because requestSchoolData reads it. The region kind starts from
    // the bureau's own region code instead.
    m_dataId = dataId;
    if (m_type == kRegionType)
        requestRegionDataWithLevel(1, QVRegionCascade::pathCode(QVUserTool::currentEducationRegionId(), 1));
    else
        requestSchoolData();
}

// The returned pointer is borrowed: m_httpClient owns the client, and the next call here destroys
// it. Use it at once to start a request and don't keep it.
HSHttpClient *QVTopSelectRegionView::createHttpClient()
{
    // The old client goes first: its request is cancelled, so neither of its blocks runs.
    m_httpClient.reset();
    QVAppInterface *app = QVAppInterface::installed();
    m_httpClient =
        std::make_unique<HSHttpClient>(app ? app->keyWindow() : nullptr, true, QStringLiteral("加载..."));
    return m_httpClient.get();
}

// Asks for page 0 of one level's regions and no further page. The level travels with the answer
// block, since regionAnswer needs it to pick the column.
void QVTopSelectRegionView::requestRegionDataWithLevel(int level, qint64 code)
{
    const QPointer<QVTopSelectRegionView> self(this);
    createHttpClient()->httpEdcResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("region")), QStringLiteral("GET"),
        {{QStringLiteral("level"), level},
         {QStringLiteral("code"), code},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), kRegionRows}},
        [self, level](const QVariant &answer) {
            // An empty list passes this test and clears the column, while an answer of another
            // type leaves the column as it was.
            if (self && answer.typeId() == QMetaType::QVariantList)
                self->regionAnswer(level, answer.toList());
        },
        [](const platform::HttpError &) {});
}

// Drives the cascade: level 1 fills the left column and asks for level 2, level 2 fills the right
// one and asks for level 3, and level 3 ends the chain. A tap in an earlier column enters the same
// chain further along, so a tap on the left leads to answers for levels 2 and 3.
void QVTopSelectRegionView::regionAnswer(int level, const QVariantList &records)
{
    // Read at every step: a sign-in meanwhile may have changed the bureau.
    const qint64 region = QVUserTool::currentEducationRegionId();
    // The last column gets no preselection, because choosing a row there is what reports and
    // closes the picker.
    if (level == 3) {
        m_thirdFieldData = records;
        m_thirdTableView->reloadData();
        return;
    }
    TableView *column = level == 1 ? m_leftTableView : m_rightTableView;
    (level == 1 ? m_firstFieldData : m_secondFieldData) = records;
    column->reloadData();
    const int row = QVRegionCascade::preselectedRow(records, region, level);
    if (row < 0)
        return;
    // Recorded without a tap, so that a user who accepts the shown path and taps just the last
    // column still has this record reported.
    const QVariantMap preselected = records.at(row).toMap();
    (level == 1 ? m_firstSelectData : m_secondSelectData) = preselected;
    selectRowLater(column, row);
    // On the bureau's path the next level is asked for with the path's own code; off it, with the
    // preselected record's, so that the next column lists what lies under the record shown selected.
    const qint64 code = QVRegionCascade::codeOf(preselected);
    const bool onPath = code == QVRegionCascade::pathCode(region, level);
    requestRegionDataWithLevel(level + 1, onPath ? QVRegionCascade::pathCode(region, level + 1) : code);
}

void QVTopSelectRegionView::requestSchoolData()
{
    const QPointer<QVTopSelectRegionView> self(this);
    createHttpClient()->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("school")), QStringLiteral("GET"),
        {{QStringLiteral("region"), m_dataId},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), kSchoolRows}},
        [self](const QVariant &answer) {
            if (self && answer.typeId() == QMetaType::QVariantList)
                self->schoolAnswer(answer.toList());
        },
        [](const platform::HttpError &) {});
}

// Makes the first school the chosen one and asks for its classes, so a class can be tapped without
// tapping a school first. An empty list ends here, with no class request.
void QVTopSelectRegionView::schoolAnswer(const QVariantList &schools)
{
    m_firstFieldData = schools;
    m_leftTableView->reloadData();
    if (m_firstFieldData.isEmpty())
        return;
    m_firstSelectData = m_firstFieldData.first().toMap();
    selectRowLater(m_leftTableView, 0);
    requestClassDataWithSchoolId(m_firstSelectData.value(QStringLiteral("id")));
}

void QVTopSelectRegionView::requestClassDataWithSchoolId(const QVariant &schoolId)
{
    const QPointer<QVTopSelectRegionView> self(this);
    createHttpClient()->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("classes/list")), QStringLiteral("GET"),
        {{QStringLiteral("schoolId"), VariantValue::integerValue(schoolId)},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), kClassRows}},
        [self](const QVariant &answer) {
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            // Nothing is preselected among the classes: this is the school kind's last column,
            // where a tap reports.
            self->m_secondFieldData = answer.toList();
            self->m_rightTableView->reloadData();
        },
        [](const platform::HttpError &) {});
}

// Ten milliseconds are enough for the list to change, so the row is checked again when the timer
// fires: row 5 set for a list since replaced by one of three rows is skipped. The guarded pointer
// covers a column destroyed meanwhile.
void QVTopSelectRegionView::selectRowLater(TableView *table, int row)
{
    const QPointer<TableView> column(table);
    platform::Scheduler::instance().after(this, kPreselectDelayMSecs, [column, row] {
        if (column && row < column->numberOfRowsInSection(0))
            column->selectRowAtIndexPath(IndexPath(0, row), false);
    });
}

// The result is never null, so callers need no test. An unknown table, or the third column before
// its first answer, gets the empty list.
QVariantList *QVTopSelectRegionView::rowsOf(TableView *tableView)
{
    if (tableView == m_leftTableView)
        return &m_firstFieldData;
    if (tableView == m_rightTableView)
        return &m_secondFieldData;
    if (tableView == m_thirdTableView && m_thirdFieldData)
        return &*m_thirdFieldData;
    return &m_noRows;
}

int QVTopSelectRegionView::tableViewNumberOfRowsInSection(TableView *tableView, int)
{
    return int(rowsOf(tableView)->size());
}

TableViewCell *QVTopSelectRegionView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                     const IndexPath &indexPath)
{
    // The cast gives null both when the table has no cell to reuse and when the cell is of another
    // class; either way a new one is made at the asking column's width.
    auto *cell = qobject_cast<QVTopSelectedStyleCell *>(
        tableView->dequeueReusableCellWithIdentifier(kRegionCellIdentifier));
    if (!cell)
        cell = new QVTopSelectedStyleCell(kRegionCellIdentifier, tableView->width());
    const QVariantMap record = rowsOf(tableView)->value(indexPath.row()).toMap();
    cell->nameLabel()->setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
    return cell;
}

std::optional<qreal> QVTopSelectRegionView::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return QVTopSelectedStyleCell::kRowHeight;
}

void QVTopSelectRegionView::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const QVariantList *rows = rowsOf(tableView);
    // at() requires a valid index, so a row beyond the current list is dropped before the record
    // is read.
    if (indexPath.row() < 0 || indexPath.row() >= rows->size())
        return;
    const QVariantMap record = rows->at(indexPath.row()).toMap();
    const bool lastColumn = tableView == (m_type == kRegionType ? m_thirdTableView : m_rightTableView);
    if (lastColumn) {
        tableView->deselectRowAtIndexPath(indexPath, true);
        if (m_type == kRegionType)
            report(m_firstSelectData, m_secondSelectData, record);
        else
            report(m_firstSelectData, record, QVariantMap());
        return;
    }
    // A selection from code tells the delegate nothing, so this runs for taps only.
    platform::Scheduler::instance().cancelAll(this);
    // The cancelled preselection can no longer fire after this and move the highlight from the
    // tapped row back to the preselected one.
    tableView->selectRowAtIndexPath(indexPath, false);
    if (tableView == m_leftTableView) {
        // The tapped record is stored before the request, so the report names it whichever row the
        // next column ends up with. In the region kind its own code is passed on, without the path
        // test of regionAnswer.
        m_firstSelectData = record;
        if (m_type == kRegionType)
            requestRegionDataWithLevel(2, QVRegionCascade::codeOf(record));
        else
            requestClassDataWithSchoolId(record.value(QStringLiteral("id")));
        return;
    }
    // Reached just by the region kind's middle column: in the school kind the right column is the
    // last and has returned above.
    m_secondSelectData = record;
    requestRegionDataWithLevel(3, QVRegionCascade::codeOf(record));
}

void QVTopSelectRegionView::report(const QVariantMap &first, const QVariantMap &second,
                                   const QVariantMap &third)
{
    const QPointer<QVTopSelectRegionView> self(this);
    if (m_didSelectWithInfo) {
        // The copy keeps the function object alive while it runs, even if the block sets another
        // one or destroys the picker. For the latter case the picker is tested again before it is
        // dismissed.
        const DidSelectWithInfo block = m_didSelectWithInfo;
        block(first, second, third);
    }
    if (self)
        self->dismissView();
}
