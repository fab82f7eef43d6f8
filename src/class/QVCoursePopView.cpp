/*
 * Prepares the darkened picture, the rows and a hidden table in the constructor; showInView() then
 * stacks picture and table in the given view and fades them in. A tap on a row goes to the
 * delegate and on to dismiss(), a tap on the picture straight to dismiss(), which fades both out
 * and removes the menu. m_closing, set there and not reset, makes each menu good for a single
 * showing.
 */
#include "class/QVCoursePopView.h"

#include <QPointer>

#include "class/QVCoursePopCell.h"
#include "class/QVCoursePopViewDelegate.h"
#include "core/class/QVClassCourseTool.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageEffects.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

QVCoursePopView::QVCoursePopView(const QImage &backgroudImage, QWidget *parent)
    : View(parent), m_bgImage(dealBgImage(backgroudImage)), m_data(QVClassCourseTool::popRows())
{
    const QSizeF screen = Window::keyScreenSize();
    // The table is exactly as tall as its rows, 3 * 60 = 180 points for three, so it needs no
    // scrolling. It is centred by the screen's size, so it sits in the middle when the view passed
    // to showInView() fills the screen.
    const qreal height = QVCoursePopCell::kRowHeight * qreal(m_data.size());
    m_contentTableView = new TableView(
        QRectF((screen.width() - kTableWidth) / 2, (screen.height() - height) / 2, kTableWidth, height),
        TableView::Style::Plain);
    m_contentTableView->setCornerRadius(8);
    m_contentTableView->setClipsToBounds(true);
    m_contentTableView->setBackgroundColor(Qt::white);
    m_contentTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_contentTableView->setScrollEnabled(false);
    m_contentTableView->setDataSource(this);
    m_contentTableView->setDelegate(this);
    // Parented at once, so the table is destroyed with the menu even if that is never shown.
    m_contentTableView->setParent(this);
    m_contentTableView->hide();
}

QVCoursePopView::~QVCoursePopView()
{
    // The table may call back while it is torn down with the menu.
    m_contentTableView->setDataSource(nullptr);
    m_contentTableView->setDelegate(nullptr);
}

QImage QVCoursePopView::dealBgImage(const QImage &image)
{
    return ImageEffects::applyBlur(image, kBlurRadius, rgb(0, 0, 0, kTintAlpha), 1.0);
}

void QVCoursePopView::showInView(View *view)
{
    // A menu that has a parent is left as it is, which keeps a second call from adding another
    // picture and recogniser. It must therefore be created without a parent to be shown by this
    // method.
    if (!view || parentWidget())
        return;
    setFrame(QRectF(QPointF(0, 0), view->bounds().size()));
    view->addSubview(this);
    m_bgImageView = new ImageView(bounds());
    m_bgImageView->setImage(m_bgImage);
    m_bgImageView->setUserInteractionEnabled(true);
    m_backgroundTap = new TapGestureRecognizer;
    m_backgroundTap->addTarget(this, [this] { bgImageViewPressed(); });
    addGestureRecognizer(m_bgImageView, m_backgroundTap);
    // The picture goes in before the table, or it would cover the rows.
    addSubview(m_bgImageView);
    addSubview(m_contentTableView);
    m_contentTableView->reloadData();
    // Set before the views become visible, so the fade starts from 0.4 without a flash at full
    // strength.
    m_contentTableView->setAlpha(kStartAlpha);
    m_bgImageView->setAlpha(kStartAlpha);
    show();
    m_bgImageView->show();
    m_contentTableView->show();
    Animation::animate(kFadeSeconds, [this] {
        m_contentTableView->setAlpha(1.0);
        m_bgImageView->setAlpha(1.0);
    });
}

void QVCoursePopView::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    // If the view holding the menu is destroyed during the fade, this pointer turns null and the
    // completion has nothing to remove.
    const QPointer<QVCoursePopView> self(this);
    Animation::animate(
        kFadeSeconds,
        [this] {
            m_contentTableView->setAlpha(0);
            // The picture's view doesn't exist until showInView() has run.
            if (m_bgImageView)
                m_bgImageView->setAlpha(0);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVCoursePopView::bgImageViewPressed()
{
    dismiss();
}

int QVCoursePopView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *QVCoursePopView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                               const IndexPath &indexPath)
{
    // The unchecked cast holds because cells of this identifier are created just below, as
    // QVCoursePopCell.
    auto *cell = static_cast<QVCoursePopCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVCoursePopCell")));
    if (!cell)
        cell = new QVCoursePopCell();
    cell->setViewWithInfo(m_data.value(indexPath.row()).toMap(), indexPath.row());
    return cell;
}

std::optional<qreal> QVCoursePopView::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &)
{
    return QVCoursePopCell::kRowHeight;
}

void QVCoursePopView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // A second tap during the fade must not report another choice.
    if (m_closing)
        return;
    // The delegate is told before the close starts, while the menu and its info are intact. It
    // must not delete the menu inside the call, since dismiss() still runs on it.
    if (m_delegate && m_delegate->respondsToCoursePopViewDidClicked())
        m_delegate->coursePopViewDidClickedAtIndex(this, indexPath.row());
    dismiss();
}
