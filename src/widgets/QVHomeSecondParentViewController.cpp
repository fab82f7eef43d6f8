/*
 * Fits a page under a host screen's menu as it loads. The host is read once, in viewDidLoad(), so
 * setting it later moves nothing.
 */
#include "widgets/QVHomeSecondParentViewController.h"

#include "platform/ui/View.h"

using platform::ui::View;

QVHomeSecondParentViewController::QVHomeSecondParentViewController(QObject *parent)
    : ZRMyViewController(parent)
{
}

QVHomeSecondParentViewController::~QVHomeSecondParentViewController() = default;

void QVHomeSecondParentViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // A page without a host keeps its bar and layout.
    if (!m_pViewController)
        return;
    hideNaviBar(true);
    showBarShadowView(false);
    const qreal barHeight = CustomNaviBarView::kBarHeight;
    const View::AutoresizingMask stretching =
        View::FlexibleTopMargin | View::FlexibleHeight | View::FlexibleBottomMargin;
    for (QWidget *subview : view()->subviews()) {
        QRectF frame = platform::ui::frameOf(subview);
        frame.translate(0, -barHeight);
        auto *asView = qobject_cast<View *>(subview);
        // With a bar of 64, a stretching subview at y 64, height 400, becomes y 0, height 464; its
        // bottom edge stays at 464.
        if (asView && (asView->autoresizingMask() & stretching).toInt() != 0)
            frame.setHeight(frame.height() + barHeight);
        platform::ui::setFrameOf(subview, frame);
    }
}
