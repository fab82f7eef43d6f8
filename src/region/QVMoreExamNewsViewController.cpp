/*
 * Supplies what QVRegionListPage needs for one kind of examination news: the request, the row
 * height, the cells and the tap. The kind in m_aType goes into both the query and the cache name,
 * and the rows are read back through sourceData().
 */
#include "region/QVMoreExamNewsViewController.h"

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVRegionListCache.h"
#include "platform/ui/Label.h"
#include "region/QVExaminationNewsViewController.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVMoreExamNewsViewController::QVMoreExamNewsViewController(QObject *parent) : QVRegionListPage(parent) {}

QVMoreExamNewsViewController::~QVMoreExamNewsViewController() = default;

void QVMoreExamNewsViewController::viewDidLoad()
{
    // Set ahead of the base class, so the title is in place for whatever its viewDidLoad does.
    setTitle(m_titleString);
    QVRegionListPage::viewDidLoad();
}

QVListRequest::Request QVMoreExamNewsViewController::listRequest() const
{
    const QString bureau = QVUserTool::currentEducationId();
    // One request covers the page: it asks for page 0 with 100 rows, and the cache name is built
    // from the same kind and bureau as the query.
    return {QStringLiteral("rest/news"),
            {{QStringLiteral("type"), m_aType},
             {QStringLiteral("educationId"), bureau},
             {QStringLiteral("page"), 0},
             {QStringLiteral("rows"), 100}},
            QVRegionListCache::examNewsOfKind(m_aType, bureau)};
}

qreal QVMoreExamNewsViewController::rowHeight() const
{
    return 50;
}

void QVMoreExamNewsViewController::showList(const QVariantList &list, bool cached)
{
    QVRegionListPage::showList(list, cached);
    // Only a fresh answer decides about the tip. An empty cached list leaves it alone, so the page
    // does not claim there is nothing on the strength of the cache.
    if (!cached)
        UIViewController_ZRPOP::noneDataTipShow(
            this, list.isEmpty(), QString::fromUtf8(QVExaminationNewsViewController::kEmptyText));
}

TableViewCell *QVMoreExamNewsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyExamNewsListCell"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("MyExamNewsListCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->textLabel()->setFont(Label::systemFont(14));
        cell->textLabel()->setTextColor(Qt::darkGray);
    }
    // A row past the end gives an invalid variant and so an empty map, not an out-of-range read.
    cell->textLabel()->setText(
        VariantValue::textValue(sourceData().value(indexPath.row()).toMap().value(QStringLiteral("title"))));
    return cell;
}

void QVMoreExamNewsViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    pushPage(
        QStringLiteral("QVNociceNewsWebViewController"),
        {{QStringLiteral("newsType"), 0}, {QStringLiteral("dataInfo"), sourceData().value(indexPath.row())}});
}
