/*
 * Lists the stars of the current class as a table with up to two cards in a row.
 * requestClassStarViewInfo fills m_starData and reloads the table, while QVClassStarTool supplies
 * the row count, the card indices and the height. A tapped card finds its record through its tag,
 * and starViewPressed opens the detail screen for it. The add form and the detail screen each get
 * a callback that requests the list again.
 */
#include "class/QVClassStarViewController.h"

#include <QPointer>

#include "class/QVAddClassStarViewController.h"
#include "class/QVClassStarCell.h"
#include "class/QVClassStarDetailViewController.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassStarTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVClassStarViewController::QVClassStarViewController(QObject *parent) : ZRMyViewController(parent) {}

QVClassStarViewController::~QVClassStarViewController() = default;

void QVClassStarViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The title is read here, so whoever opens the screen has to set it before the view loads.
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QVLook::fieldColor());
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(QVLook::fieldColor());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 10)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);

    // Only a teacher gets the button that opens the add form.
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher) {
        m_addButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
            QStringLiteral("添加"), this, [this] { addClassStarButtonPressed(); });
        setNaviBarRightBtn(m_addButton);
    }
    requestClassStarViewInfo();
}

void QVClassStarViewController::requestClassStarViewInfo()
{
    // The class is read anew for each request and is part of the cache name, so the lists of two
    // classes are cached apart.
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request;
    request.path = QString::fromLatin1(QVClassStarTool::kStarPath);
    request.parameters = {{QStringLiteral("classesId"), classId},
                          {QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), QVClassStarTool::kListRows}};
    request.cacheName = QVClassStarTool::listCacheName(classId);
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        // List and table change together, because the cards' tags are indices into m_starData.
        // Cached and fresh answers are treated alike.
        m_starData = data.toList();
        m_myTableView->reloadData();
    });
}

void QVClassStarViewController::addClassStarButtonPressed()
{
    auto *form = new QVAddClassStarViewController();
    QPointer<QVClassStarViewController> self(this);
    form->setDidSuccessPost([self] {
        if (self)
            self->requestClassStarViewInfo();
    });
    // Without a navigation controller the form has no parent and no one to take it over, so it is
    // deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(form, true);
    else
        delete form;
}

void QVClassStarViewController::starViewPressed(View *card)
{
    // The tag dates from when the card was filled, and the list may have shrunk since: a card
    // tagged 7 does nothing if only 5 stars are left.
    if (!card || card->tag() < 0 || card->tag() >= m_starData.size())
        return;
    const QVariantMap record = m_starData.at(card->tag()).toMap();
    auto *detail = new QVClassStarDetailViewController();
    detail->setDataId(VariantValue::integerValue(record.value(QStringLiteral("id"))));
    QPointer<QVClassStarViewController> self(this);
    // Lets the detail screen have this list loaded again, for instance once its star is deleted.
    detail->setNeedRefresh([self] {
        if (self)
            self->requestClassStarViewInfo();
    });
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        delete detail;
}

int QVClassStarViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return QVClassStarTool::rowCount(int(m_starData.size()));
}

TableViewCell *QVClassStarViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVClassStarCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVClassStarCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVClassStarCell();
    const int count = int(m_starData.size());
    const int left = QVClassStarTool::leftIndex(indexPath.row());
    auto tapOn = [this](View *card) {
        auto *tap = new TapGestureRecognizer;
        // The tap holds a guarded pointer to the card, not the record's index. The index is read
        // from the tag when the tap arrives, and a deleted card arrives as null.
        QPointer<View> target(card);
        tap->addTarget(this, [this, target] { starViewPressed(target); });
        return tap;
    };
    // The left card must be filled first, since that hides the right one. In a row without a right
    // index the right card then stays hidden.
    cell->setFirstStarViewWithInfo(m_starData.value(left).toMap(), false, left);
    cell->addFirstGestureRecognizer(tapOn(cell->firstStarView()));
    if (const std::optional<int> right = QVClassStarTool::rightIndex(indexPath.row(), count)) {
        cell->setSecondStarViewWithInfo(m_starData.value(*right).toMap(), false, *right);
        cell->addSecondGestureRecognizer(tapOn(cell->secondStarView()));
    }
    return cell;
}

std::optional<qreal> QVClassStarViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                 const IndexPath &)
{
    // Every row has the same height, taken from the same screen width the cells use for their card
    // frames.
    return QVClassStarTool::rowHeight(Window::keyScreenSize().width());
}
