/*
 * Lists the bureau's channels and carries out what a tapped channel offers. A tap turns the record
 * into a list of actions; none ends there, one runs directly, and several are offered in a sheet
 * first. Both ways end in dealDataWithInfo, which picks the behaviour by the action's type text.
 */
#include "region/QVEducationWebViewController.h"

#include <QPointer>
#include <QUrl>

#include "core/QVUserTool.h"
#include "core/region/QVRegionListCache.h"
#include "platform/ui/Pasteboard.h"
#include "region/QVEdcWeiboViewCell.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

QVEducationWebViewController::QVEducationWebViewController(QObject *parent) : QVRegionListPage(parent) {}

QVEducationWebViewController::~QVEducationWebViewController() = default;

QVListRequest::Request QVEducationWebViewController::listRequest() const
{
    const QString bureau = QVUserTool::currentEducationId();
    // Bureau id, first page and up to 500 rows; the same bureau id names the cache entry.
    return {
        QStringLiteral("rest/weibo"),
        {{QStringLiteral("educationId"), bureau}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 500}},
        QVRegionListCache::channels(bureau)};
}

qreal QVEducationWebViewController::rowHeight() const
{
    return QVEdcWeiboViewCell::kRowHeight;
}

TableViewCell *QVEducationWebViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = static_cast<QVEdcWeiboViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVEdcWeiboViewCell")));
    if (!cell) {
        cell = new QVEdcWeiboViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    cell->setViewWithInfo(sourceData().value(indexPath.row()).toMap());
    return cell;
}

void QVEducationWebViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    // Done before the actions are looked at, so the gray highlight also goes away for a channel
    // that offers nothing.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QList<QVEdcChannelTool::Action> actions =
        QVEdcChannelTool::actionsFor(sourceData().value(indexPath.row()).toMap());
    if (actions.isEmpty())
        return;
    if (actions.size() == 1) {
        dealDataWithInfo(actions.first());
        return;
    }
    QStringList titles;
    for (const QVEdcChannelTool::Action &action : actions)
        titles << action.title;
    // The sheet's callback can come after this page is gone; the QPointer is null by then and the
    // choice is dropped.
    const QPointer<QVEducationWebViewController> self(this);
    // The actions are captured by value, so the index still matches the titles shown if the list
    // is reloaded while the sheet is open. An index outside them is ignored.
    ZRActionSheet::showWithTitles(titles, [self, actions](int index) {
        if (self && index >= 0 && index < actions.size())
            self->dealDataWithInfo(actions.at(index));
    });
}

void QVEducationWebViewController::dealDataWithInfo(const QVEdcChannelTool::Action &action)
{
    // Both kinds of web address open the same way. A type that matches no branch does nothing.
    if (action.type == QLatin1String("url") || action.type == QLatin1String("officialUrl")) {
        auto *web = new QVMyWebviewController();
        web->setUrl(QUrl(action.data));
        tabPushViewController(web);
    } else if (action.type == QLatin1String("weixin")) {
        Pasteboard::general().setString(action.data);
        UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(QVEdcChannelTool::kCopiedText));
    }
}
