/*
 * Builds the list at its final height inside a clipping container, then opens and closes it by
 * animating the container's height while the backdrop fades in or out. showInView attaches the
 * view to its host and adds the tap areas around the list. Outside touches and row choices both
 * end in dismiss, with the delegate told along the way. m_closing is set there and never reset, so
 * a closing instance ignores later touches and choices.
 */
#include "wrongbook/QVWrongTypeDropMenuView.h"

#include <QPointer>

#include "core/VariantValue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "wrongbook/QVWrongTypeDropMenuViewDelegate.h"

using namespace platform::ui;

namespace {
constexpr double kDropOpenSeconds = 0.25;
constexpr double kDropCloseSeconds = 0.15;
} // namespace

QVWrongTypeDropMenuView::QVWrongTypeDropMenuView(const QRectF &frame, const QVariantList &data,
                                                 QWidget *parent)
    : View(frame, parent), m_sourceData(data)
{
    const qreal width = Window::keyScreenSize().width();
    // Three rows take 150 points; eight would need 400 and are capped at 300, leaving the table to
    // scroll.
    m_contentHeight = std::min(kMaxHeight, kRowHeight * qreal(data.size()));
    // Starts one point high and clips, so the full-height table inside stays hidden until the
    // opening animation enlarges this container.
    m_contentView = new View(QRectF(0, kTop, width, 1));
    m_contentView->setBackgroundColor(Qt::white);
    m_contentView->setClipsToBounds(true);
    addSubview(m_contentView);
    m_contentTableView = new TableView(QRectF(0, 0, width, m_contentHeight), TableView::Style::Plain);
    m_contentTableView->setRowHeight(kRowHeight);
    m_contentTableView->setDataSource(this);
    m_contentTableView->setDelegate(this);
    m_contentView->addSubview(m_contentTableView);
}

void QVWrongTypeDropMenuView::showInView(View *view)
{
    if (!view)
        return;
    const qreal width = Window::keyScreenSize().width();
    setFrame(view->bounds());
    setBackgroundColor(Qt::transparent);
    view->addSubview(this);
    // Touches outside the list: the clear strip over the bars, and the dimmed rest below.
    m_topView = new View(QRectF(0, 0, width, kTop));
    m_topView->setBackgroundColor(Qt::transparent);
    m_bgView = new View(QRectF(0, kTop, width, Window::keyScreenSize().height()));
    m_bgView->setBackgroundColor(Qt::transparent);
    for (View *outside : {m_topView, m_bgView}) {
        outside->setUserInteractionEnabled(true);
        auto *tap = new TapGestureRecognizer;
        // The location is taken in this view because touchBeganAtPoint compares it with kTop;
        // measured in m_bgView it would be 109 points less.
        tap->addTarget(
            this, [this](TapGestureRecognizer *sender) { touchBeganAtPoint(sender->locationInView(this)); });
        addGestureRecognizer(outside, tap);
        // Index 0 puts both areas beneath the list, so m_bgView, which also spans the list's
        // region, does not cover the rows.
        insertSubviewAtIndex(outside, 0);
    }
    m_contentTableView->reloadData();
    show();
    Animation::animate(kDropOpenSeconds, [this, width] {
        m_contentView->setFrame(QRectF(0, kTop, width, m_contentHeight));
        m_bgView->setBackgroundColor(rgb(0, 0, 0, 0.3));
    });
}

void QVWrongTypeDropMenuView::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    const qreal width = Window::keyScreenSize().width();
    // The view may be destroyed before the animation ends; the guarded pointer then turns null and
    // the completion does nothing.
    const QPointer<QVWrongTypeDropMenuView> self(this);
    Animation::animate(
        kDropCloseSeconds,
        [this, width] {
            m_contentView->setFrame(QRectF(0, kTop, width, 0));
            // Null when dismiss() is called without an earlier showInView().
            if (m_bgView)
                m_bgView->setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

// Closing starts first, so isClosing() is already true when the delegate is told. The check that
// stops a repeated report sits in touchBeganAtPoint.
void QVWrongTypeDropMenuView::delegateDismiss()
{
    dismiss();
    if (m_delegate)
        m_delegate->wrongTypeDropMenuViewDismiss(this);
}

void QVWrongTypeDropMenuView::touchBeganAtPoint(const QPointF &point)
{
    if (m_closing)
        return;
    // Both edges count as inside: for a 200-point list, y 109 and 309 keep it open, 108 and 310
    // close it.
    if (point.y() < kTop || point.y() > kTop + m_contentHeight)
        delegateDismiss();
}

int QVWrongTypeDropMenuView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_sourceData.size());
}

TableViewCell *QVWrongTypeDropMenuView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    auto *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("Cell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(Qt::darkGray);
    cell->textLabel()->setText(
        VariantValue::textValue(m_sourceData.value(indexPath.row()).toMap().value(QStringLiteral("name"))));
    return cell;
}

void QVWrongTypeDropMenuView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (m_closing)
        return;
    // The delegate hears of the row before closing starts; if it calls dismiss() itself, the call
    // below returns at once.
    if (m_delegate)
        m_delegate->wrongTypeDropMenuView(this, indexPath.row());
    dismiss();
}
