/*
 * Unfolds a short list over a dimmed background and reports the row chosen. The constructor picks
 * the rows and leaves the list folded; showDescView animates it open, and a tap outside or a
 * choice runs disDescView, which animates it shut and takes the view off its parent. The frames
 * come from QVClassSelectLayout, computed from width, view type and row count, so these three must
 * be the same for folding and unfolding.
 */
#include "class/QVClassSelectView.h"

#include <QPointer>

#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassSelectLayout.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVClassSelectView::QVClassSelectView(const QRectF &frame, int viewType, QWidget *parent)
    : View(frame, parent), m_viewType(viewType)
{
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this](TapGestureRecognizer *sender) { tapDisView(sender); });
    // The recognizer covers the whole view, list included, so each tap is first put to
    // gestureRecognizerShouldBegin, which decides by its position whether it may fold the list.
    tap->setShouldBegin(
        [this](GestureRecognizer *recognizer) { return gestureRecognizerShouldBegin(recognizer); });
    addGestureRecognizer(this, tap);

    const qreal width = frame.width();
    m_backgroundUsedToShowGrayView = new View(
        QRectF(0, QVClassSelectLayout::kBarHeight, width, frame.height() - QVClassSelectLayout::kBarHeight));
    // The colour is 40% black and the view's own alpha fades from 0 to 1, so the dimming peaks at
    // 0.4; halfway, at alpha 0.5, it is 0.2.
    m_backgroundUsedToShowGrayView->setBackgroundColor(rgb(0, 0, 0, 0.4));
    m_backgroundUsedToShowGrayView->setAlpha(0);
    addSubview(m_backgroundUsedToShowGrayView);

    // Type 2 is a fixed menu of two entries with icons; any other type lists the teacher's classes
    // and leaves m_images empty.
    if (viewType == 2) {
        m_classesInfo = {
            QVariantMap{{QStringLiteral("name"), QStringLiteral("发布")}, {QStringLiteral("index"), 0}},
            QVariantMap{{QStringLiteral("name"), QStringLiteral("查看评论")}, {QStringLiteral("index"), 1}}};
        m_images = {QStringLiteral("newsListTip"), QStringLiteral("homework_comment_tip")};
    } else {
        m_classesInfo = QVUserTool::teacherClassesInfo();
    }

    // The row count goes into the layout, so the rows have to be chosen before this point.
    const QVClassSelectLayout layout(width, viewType, int(m_classesInfo.size()));
    m_tableView = new TableView(layout.foldedListFrame(), TableView::Style::Plain);
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setClipsToBounds(true);
    m_tableView->setRowHeight(QVClassSelectLayout::kRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    addSubview(m_tableView);
}

QVClassSelectView::~QVClassSelectView() = default;

// The layout is rebuilt from the present width rather than kept from the constructor, so a resize
// in between is respected.
void QVClassSelectView::showDescView()
{
    const QRectF unfolded =
        QVClassSelectLayout(width(), m_viewType, int(m_classesInfo.size())).unfoldedListFrame();
    Animation::animate(kAnimationSeconds, [this, unfolded] {
        m_tableView->setFrame(unfolded);
        m_backgroundUsedToShowGrayView->setAlpha(1);
    });
}

void QVClassSelectView::disDescView()
{
    // A second tap during the animation would start another fold and another removal.
    if (m_folding)
        return;
    m_folding = true;
    const QRectF folded =
        QVClassSelectLayout(width(), m_viewType, int(m_classesInfo.size())).foldedListFrame();
    // The completion runs later, when the view may already have been destroyed; the guarded
    // pointer is then null and the removal is skipped.
    const QPointer<QVClassSelectView> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this, folded] {
            m_tableView->setFrame(folded);
            m_backgroundUsedToShowGrayView->setAlpha(0);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVClassSelectView::tapDisView(TapGestureRecognizer *)
{
    disDescView();
}

// Long presses and a null recognizer are let through untested; for others the layout decides from
// the touch point in this view's coordinates.
bool QVClassSelectView::gestureRecognizerShouldBegin(GestureRecognizer *recognizer) const
{
    if (!recognizer || qobject_cast<LongPressGestureRecognizer *>(recognizer))
        return true;
    return QVClassSelectLayout(width(), m_viewType, int(m_classesInfo.size()))
        .tapFolds(recognizer->locationInView(this));
}

int QVClassSelectView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_classesInfo.size());
}

TableViewCell *QVClassSelectView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("Cell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->addSubview(QVUserToolView::createLine216WithFrame(
            QRectF(0, QVClassSelectLayout::kRowHeight - 0.5, QVClassSelectLayout::kListWidth, 0.5)));
        cell->textLabel()->setFont(Label::systemFont(12));
        cell->textLabel()->setBackgroundColor(Qt::transparent);
    }
    const int row = indexPath.row();
    // An out-of-range row gives an invalid variant and so an empty map, not a failure.
    cell->textLabel()->setText(
        VariantValue::textValue(m_classesInfo.value(row).toMap().value(QStringLiteral("name"))));
    // The type is fixed for the view's lifetime of cells built here, so only type 2 rows ever
    // receive an image and left-aligned text.
    if (m_viewType == 2) {
        cell->imageView()->setImage(Image::named(m_images.value(row)));
        cell->textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        cell->textLabel()->setTextAlignment(Qt::AlignCenter);
    }
    return cell;
}

void QVClassSelectView::tableViewDidSelectRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const int row = indexPath.row();
    const QVariantMap info = m_classesInfo.value(row).toMap();
    // Record and callback are copied to locals before folding starts, so the call below depends on
    // no member: it still works if the callback is replaced or the view goes away meanwhile.
    // Folding begins first, so the list is already closing when the receiver acts.
    const SelectBlock block = m_didSelectWithInfo;
    disDescView();
    if (block)
        block(info, row);
}
