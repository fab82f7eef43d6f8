/*
 * Shows examination news with one row for each kind instead of one for each article. showList
 * groups the flat list before the base page gets it, so sourceData holds groups, each with a type,
 * a typeName and its articles in typeData. The cell reports taps back through two delegate calls:
 * one for a single article, which opens the web page, and one for the rest of a kind, which opens
 * a fuller list.
 */
#include "region/QVExaminationNewsViewController.h"

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVExamNewsTool.h"
#include "core/region/QVRegionListCache.h"
#include "region/QVMyFavoritesCell.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVExaminationNewsViewController::QVExaminationNewsViewController(QObject *parent) : QVRegionListPage(parent)
{
}

QVExaminationNewsViewController::~QVExaminationNewsViewController() = default;

QVListRequest::Request QVExaminationNewsViewController::listRequest() const
{
    const QString bureau = QVUserTool::currentEducationId();
    return {
        QStringLiteral("rest/news/exam"),
        {{QStringLiteral("educationId"), bureau}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 100}},
        QVRegionListCache::examNews(bureau)};
}

qreal QVExaminationNewsViewController::rowHeight() const
{
    return QVMyFavoritesCell::kRowHeight;
}

void QVExaminationNewsViewController::showList(const QVariantList &list, bool cached)
{
    // Cached and fresh lists are both grouped here, so the cell code meets one shape of data.
    QVRegionListPage::showList(QVExamNewsTool::groupByKind(list), cached);
    // An empty cached list shows no tip, since the server's answer may still bring rows. The test
    // uses the ungrouped list.
    if (!cached)
        UIViewController_ZRPOP::noneDataTipShow(this, list.isEmpty(), QString::fromUtf8(kEmptyText));
}

TableViewCell *QVExaminationNewsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                               const IndexPath &indexPath)
{
    auto *cell = static_cast<QVMyFavoritesCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVMyFavoritesCell")));
    if (!cell) {
        cell = new QVMyFavoritesCell();
        // Delegate, line and colours are set once for each cell; a reused cell keeps them and only
        // gets a new group.
        cell->setDelegate(this, this);
        cell->addLine();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    const QVariantMap group = sourceData().value(indexPath.row()).toMap();
    // The row number is handed to the cell along with the group's fields, and a group lacking
    // typeData gives an empty article list.
    cell->setViewWithExaminationDataType(VariantValue::textValue(group.value(QStringLiteral("type"))),
                                         VariantValue::textValue(group.value(QStringLiteral("typeName"))),
                                         group.value(QStringLiteral("typeData")).toList(), indexPath.row());
    return cell;
}

void QVExaminationNewsViewController::favoriteCellClickedWithData(QVMyFavoritesCell *,
                                                                  const QVariantMap &data)
{
    // The article comes from the cell itself, as one row holds several and the row index alone
    // could not tell which was tapped.
    pushPage(QStringLiteral("QVNociceNewsWebViewController"),
             {{QStringLiteral("newsType"), 0}, {QStringLiteral("dataInfo"), data}});
}

void QVExaminationNewsViewController::favoriteCellClickMoreWithDataType(QVMyFavoritesCell *cell,
                                                                        const QString &)
{
    // The row is looked up at the time of the tap because a reused cell may stand for another
    // group than when it was created. The check below drops a tap whose row is not in the current
    // list.
    const IndexPath indexPath = myTableView()->indexPathForCell(cell);
    if (indexPath.row() < 0 || indexPath.row() >= sourceData().size())
        return;
    const QVariantMap group = sourceData().at(indexPath.row()).toMap();
    // The type goes over as text, in the same form the cell was given.
    pushPage(QStringLiteral("QVMoreExamNewsViewController"),
             {{QStringLiteral("titleString"), group.value(QStringLiteral("typeName"))},
              {QStringLiteral("aType"), VariantValue::textValue(group.value(QStringLiteral("type")))}});
}
