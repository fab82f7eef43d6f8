/*
 * Shows a list of courses in a panel that slides over its owner's view and reports the tapped one
 * through a block. The constructor builds the panel out of sight, showInView gives it its data,
 * delegate and host and starts the slide, and dismiss plays it backwards. panelFrame supplies both
 * ends of the slide. The table reads its rows straight from m_courseSourceData, so that list is
 * replaced before a reload.
 */
#include "homework/QVChooseCourseView.h"

#include <QPointer>

#include "core/VariantValue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
const QString kCellIdentifier = QStringLiteral("QVChooseCourseCell");
} // namespace

QVChooseCourseView::QVChooseCourseView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    m_contentView = new View(panelFrame(false));
    m_contentView->setBackgroundColor(Qt::white);
    m_headingLabel = new Label(QRectF(10, 0, kPanelWidth - 20, kHeadingHeight));
    m_headingLabel->setText(QString::fromUtf8(kHeading));
    m_headingLabel->setFont(QVLook::textFont(true));
    m_headingLabel->setTextColor(QVLook::tintColor());
    m_contentView->addSubview(m_headingLabel);
    m_myTableView = new TableView(
        QRectF(0, kHeadingHeight + 0.5, kPanelWidth, m_contentView->height() - kHeadingHeight - 0.5),
        TableView::Style::Plain);
    m_myTableView->setBackgroundColor(Qt::white);
    m_myTableView->setAutoresizingMask(View::FlexibleHeight);
    m_contentView->addSubview(m_myTableView);
    addSubview(m_contentView);
}

QVChooseCourseView::~QVChooseCourseView() = default;

QRectF QVChooseCourseView::panelFrame(bool shown) const
{
    // Below the screen's bar, down to the bottom; out of sight by its own width when not shown.
    const qreal top = QVLook::kNavigationBarHeight;
    // In a 320-wide view the panel rests at x = 160 and hides at x = 480. The height is kept to at
    // least the heading's 45 when the view is shorter than the bar and heading together.
    return QRectF(shown ? width() - kPanelWidth : width() + kPanelWidth, top, kPanelWidth,
                  qMax<qreal>(height() - top, kHeadingHeight));
}

// Meant for one call per chooser: each call adds another button and hairline, and m_dismissing is
// not reset after a dismissal.
void QVChooseCourseView::showInView(QWidget *parentView, const QVariantList &data)
{
    m_bgButton = new Button(QRectF(QPointF(0, 0), size()));
    m_bgButton->addTarget(
        this, [this] { bgButtonPressed(); }, Control::TouchUpInside);
    // At the bottom of the stack, so taps on the panel reach the panel and only those beside it
    // close the view.
    insertSubviewAtIndex(m_bgButton, 0);
    m_courseSourceData = data;
    m_contentView->addSubview(QVUserToolView::createLineWithFrame(QRectF(10, kHeadingHeight, 140, 0.5)));
    m_myTableView->setDelegate(this);
    m_myTableView->setDataSource(this);
    setBackgroundColor(Qt::transparent);
    m_contentView->setFrame(panelFrame(false));
    if (auto *host = qobject_cast<View *>(parentView))
        host->addSubview(this);
    else
        setParent(parentView);
    // In Qt a widget given a new parent becomes hidden, so it has to be shown again after the
    // branch above.
    show();
    raise();
    Animation::animate(kShowSeconds, [this] {
        m_contentView->setFrame(panelFrame(true));
        setBackgroundColor(rgb(0, 0, 0, kDimmingAlpha));
    });
}

void QVChooseCourseView::refreshDataViewWithData(const QVariantList &data)
{
    m_courseSourceData = data;
    m_myTableView->reloadData();
}

void QVChooseCourseView::dismiss()
{
    // A second tap during the slide must not start a second animation and a second removal.
    if (m_dismissing)
        return;
    m_dismissing = true;
    const QPointer<QVChooseCourseView> self(this);
    Animation::animate(
        kDismissSeconds,
        [this] {
            m_contentView->setFrame(panelFrame(false));
            setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            // The view may have been deleted by its owner before the slide ends, hence the guarded
            // pointer.
            if (self)
                self->removeFromSuperview();
        });
}

void QVChooseCourseView::bgButtonPressed()
{
    dismiss();
}

int QVChooseCourseView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_courseSourceData.size());
}

TableViewCell *QVChooseCourseView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                  const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Subtitle, kCellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->textLabel()->setFont(Label::systemFont(15));
        cell->textLabel()->setTextColor(Qt::darkGray);
    }
    cell->textLabel()->setText(VariantValue::textValue(
        m_courseSourceData.value(indexPath.row()).toMap().value(QStringLiteral("courseName"))));
    return cell;
}

std::optional<qreal> QVChooseCourseView::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return kRowHeight;
}

void QVChooseCourseView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Without a block a tap chooses nothing and the panel stays.
    if (!m_didSelectWithCourseInfo)
        return;
    // The copy keeps the function alive for the whole call even if the block sets a new one on
    // this view.
    const SelectBlock block = m_didSelectWithCourseInfo;
    block(m_courseSourceData.value(indexPath.row()).toMap());
    dismiss();
}
