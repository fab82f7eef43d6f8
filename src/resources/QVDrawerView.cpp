/*
 * Builds a sliding panel whose content depends on a view type fixed at construction, and reports
 * choices through one delegate. The constructor works out the heights and creates the content,
 * showInView attaches the drawer to a host and animates it open, and dismissView animates it shut
 * and then deletes it. Row taps, menu clicks and grade buttons all end in report(), which comes
 * before any dismissal, so the delegate hears the choice first and the closing second. Holders of
 * a pointer to the drawer have to drop it once it is dismissed.
 */
#include "resources/QVDrawerView.h"

#include "core/VariantValue.h"
#include "core/resources/QVResourceTool.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "resources/DrawerViewDelegate.h"
#include "resources/QVLevelGradeTableViewCell.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
// Distance from the drawer's top to the open panel's bottom edge, whichever content height is
// used.
constexpr qreal kDrawerBaseHeight = 360;
constexpr qreal kDrawerStripHeight = 41;
constexpr const char *kDrawerCellIdentifier = "Cell";
} // namespace

QVDrawerView::QVDrawerView(const QRectF &frame, int viewType, const QVariantMap &selectedInfo,
                           const QVariantList &data, bool isClassResource, QWidget *parent)
    : View(frame, parent), m_viewType(viewType), m_selectedInfo(selectedInfo), m_data(data),
      m_isClassResource(isClassResource)
{
    // The class variant is taller by exactly one strip (296 - 41 = 255), so the space under its
    // title strip equals the whole panel of the other variant. The panel starts at 360 - 296 = 64
    // or at 360 - 255 = 105.
    m_contentHeight = isClassResource ? 296 : 255;
    m_stretchH = isClassResource ? kDrawerStripHeight : 0;
    m_topHeight = kDrawerBaseHeight - m_contentHeight;
    initializeView();
}

QVDrawerView::~QVDrawerView() = default;

void QVDrawerView::initializeView()
{
    const qreal width = UtilityFunc::mainScreenSize().width();
    // Starts 1 high and is stretched by showInView. The children are laid out at full size
    // straight away, so clipping is what keeps them out of sight until the panel grows.
    m_contentView = new View(QRectF(0, m_topHeight, width, 1));
    m_contentView->setBackgroundColor(Qt::white);
    m_contentView->setClipsToBounds(true);
    addSubview(m_contentView);

    if (m_viewType == 0 || m_viewType == 4) {
        m_tableView = new TableView(QRectF(0, 0, width, m_contentHeight), TableView::Style::Plain);
        m_tableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
        if (m_viewType == 0)
            m_tableView->setRowHeight(50);
        m_tableView->setDataSource(this);
        m_tableView->setDelegate(this);
        m_contentView->addSubview(m_tableView);
        return;
    }
    // Other view types leave the panel without content.
    if (m_viewType != 1 && m_viewType != 2)
        return;
    if (m_isClassResource) {
        auto *title = new Label(QRectF(15, 0, width - width / 6 - 15, 40));
        title->setFont(QVLook::bodyFont());
        title->setText(QStringLiteral("标签"));
        m_contentView->addSubview(title);
        auto *close = new Button(QRectF(width - width / 6, 0, width / 6, 40));
        close->setImage(Image::named(QStringLiteral("wrong_arrow_up_gray")));
        close->addTarget(
            this, [this] { dismissView(); }, Control::TouchUpInside);
        m_contentView->addSubview(close);
        // A title of 40 and a line of 1 add up to the strip height of 41, which is where the grid
        // begins.
        m_contentView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 40, width, 1)));
    }
    m_gridView = new QVSubMenuView(QRectF(0, m_stretchH, width, 0), m_data);
    m_gridView->setClipsToBounds(true);
    m_gridView->setMenuDic(QVResourceTool::getResourceTagSubPraDic());
    m_gridView->setIsAverage(false);
    // What remains after the strips: type 2 in a class drawer gets 296 - 41 - 41 = 214, type 1 in
    // a plain drawer the full 255.
    m_gridView->setMaxHeight(m_contentHeight - m_stretchH - (m_viewType == 2 ? kDrawerStripHeight : 0));
    m_gridView->setDelegate(this);
    // Selections are stored under the filter kind written as text, so the key has to match the
    // kind that report() sends for this menu.
    m_gridView->setCurrentIndex(VariantValue::integerValue(
        m_selectedInfo.value(m_viewType == 1 ? QStringLiteral("1") : QStringLiteral("2"))));
    m_gridView->showInView(m_contentView);
    if (m_viewType != 2)
        return;
    // The line sits directly above the file-type row: in a class drawer it is at y 255 and the row
    // runs from 256 to 296.
    m_contentView->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(0, m_contentHeight - kDrawerStripHeight, width, 1)));
    m_fileTypeView =
        new QVSubMenuView(QRectF(0, m_contentHeight - 40, width, 40), QVResourceTool::getFileTypeArray());
    m_fileTypeView->setClipsToBounds(true);
    m_fileTypeView->setDirectiontype(1);
    m_fileTypeView->setMenuDic(QVResourceTool::getFileTypePraDic());
    m_fileTypeView->setIsAverage(false);
    m_fileTypeView->setTopDistanceH(10);
    // Both menus call the same delegate method, and this tag is how subMenuSelectedClickWithView
    // tells them apart.
    m_fileTypeView->setTag(kFileTypeRowTag);
    m_fileTypeView->setDelegate(this);
    m_fileTypeView->setCurrentIndex(VariantValue::integerValue(m_selectedInfo.value(QStringLiteral("3"))));
    m_fileTypeView->showInView(m_contentView);
}

void QVDrawerView::showInView(View *host)
{
    // Replaces the constructor's frame. Touch positions and m_topHeight are both measured from
    // this view's top, so the drawer has to share the host's origin.
    setFrame(host->bounds());
    setBackgroundColor(Qt::transparent);
    host->addSubview(this);
    const QSizeF screen = UtilityFunc::mainScreenSize();
    // The dimming starts at the panel's top, so whatever the host shows above that line stays
    // bright. Index 0 keeps it behind the panel.
    m_bgView = new View(QRectF(0, m_topHeight, screen.width(), screen.height()));
    m_bgView->setBackgroundColor(Qt::transparent);
    insertSubviewAtIndex(m_bgView, 0);
    auto *outside = new TapGestureRecognizer;
    // The recognizer covers the whole drawer, panel included, so touchAt has to sort out the
    // touches that should not close it.
    outside->addTarget(this, [this](TapGestureRecognizer *tap) { touchAt(tap->locationInView(this)); });
    addGestureRecognizer(this, outside);
    // Grows the panel to its full height while the background fades to black at about 30 percent
    // (77 of 255).
    Animation::animate(kAnimationSeconds, [this, screen] {
        m_contentView->setFrame(QRectF(0, m_topHeight, screen.width(), m_contentHeight));
        m_bgView->setBackgroundColor(QColor(0, 0, 0, 77));
    });
}

void QVDrawerView::touchAt(const QPointF &point)
{
    // Both edges belong to the panel: with top 105 and height 255, y 105 and y 360 keep it open,
    // while 104 and 361 close it.
    if (point.y() < m_topHeight || point.y() > m_topHeight + m_contentHeight)
        dismissView();
}

void QVDrawerView::dismissView()
{
    // A second call during the closing animation is ignored, so the delegate is told of the
    // dismissal only once.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // The completion may run after the drawer has been destroyed elsewhere, so it holds a guarded
    // pointer, which turns null in that case, and not a bare this.
    QPointer<QVDrawerView> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this] {
            m_contentView->setFrame(QRectF(0, m_topHeight, m_contentView->width(), 0));
            // The background exists only after showInView, so it is null if the drawer was never
            // shown.
            if (m_bgView)
                m_bgView->setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            if (!self)
                return;
            self->removeFromSuperview();
            self->deleteLater();
        });
    // Sent outside the completion handler, so the delegate must not take this call to mean that
    // the panel is already gone.
    if (self && m_delegate)
        m_delegate->resourceTypeDramerViewDismiss();
}

void QVDrawerView::report(int filterKind, int index, const QVariantMap &entry)
{
    // The delegate must not delete the drawer inside this call, because the callers go on to use
    // its members afterwards.
    if (m_delegate)
        m_delegate->resourceTypeDramerDidClickedWithType(filterKind, index, entry);
}

int QVDrawerView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *QVDrawerView::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    const QVariantMap entry = m_data.value(indexPath.row()).toMap();
    const qreal width = UtilityFunc::mainScreenSize().width();
    if (m_viewType == 4) {
        // The cast gives null both when there is nothing to reuse and when the cell is of another
        // class; either way a new row is made, and the delegate needs setting only then.
        auto *row = qobject_cast<QVLevelGradeTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(QVLevelGradeTableViewCell::kReuseIdentifier)));
        if (!row) {
            row = new QVLevelGradeTableViewCell(width);
            row->setDelegate(this);
        }
        row->setViewWithDictionary(entry, indexPath.row());
        return row;
    }
    TableViewCell *cell =
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kDrawerCellIdentifier));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, QString::fromLatin1(kDrawerCellIdentifier));
        cell->setBackgroundColor(Qt::white);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    }
    cell->textLabel()->setText(VariantValue::textValue(entry.value(QStringLiteral("name"))));
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(Qt::darkGray);
    return cell;
}

std::optional<qreal> QVDrawerView::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // In the level table the first row is lower than the rest, 44 against 60.
    if (m_viewType == 4)
        return indexPath.row() == 0 ? 44 : 60;
    return 50;
}

void QVDrawerView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // In the level table choices come from the grade buttons, so a tap on the row itself is
    // ignored.
    if (m_viewType != 0)
        return;
    report(0, indexPath.row(), m_data.value(indexPath.row()).toMap());
    dismissView();
}

void QVDrawerView::subMenuSelectedClickWithView(QVSubMenuView *view, int index, const QVariantMap &data)
{
    // In a type 2 drawer a click in the grid reports kind 2 and one in the file-type row kind 3. A
    // null view counts as the grid.
    const int kind = view && view->tag() == kFileTypeRowTag ? 3 : m_viewType;
    report(kind, index, data);
    if (m_viewType != 2)
        dismissView();
}

void QVDrawerView::gradeButtonPressedWithLevel(int level, int index)
{
    // Only the level travels as the index; the grade is found in the entry. A pair without an
    // entry is still reported, with an empty map, so the delegate has to cope with that.
    report(4, level, QVResourceTool::levelGradeEntry(m_data, level, index).value_or(QVariantMap()));
    dismissView();
}
