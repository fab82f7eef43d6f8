/*
 * Shows the install QR code loaded from a URL, with a caption above it and a share action in the
 * navigation bar. Sharing reads the picture back from the image view, so it depends on what
 * viewDidLoad has created and loaded.
 */
#include "account/QVInstallCodeViewController.h"

#include <algorithm>

#include "account/QVInstallShare.h"
#include "core/account/QVAppInstall.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVInstallCodeViewController::QVInstallCodeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVInstallCodeViewController::~QVInstallCodeViewController() = default;

void QVInstallCodeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("扫描安装"));
    setNaviBarRightBtnWithTitle(QStringLiteral("分享"), this, [this] { shareInstallCodeView(); });
    view()->setBackgroundColor(QColor(245, 245, 245));
    const qreal width = view()->bounds().width();
    // At most 240 wide, with 40 free on both sides of a narrow screen: a width of 375 gives 240, a
    // width of 300 gives 220.
    const qreal side = std::min<qreal>(240, width - 80);
    const qreal top = QVLook::kNavigationBarHeight + 50;
    // Ends 10 above the picture, as it starts 40 above and is 30 high.
    auto *tip = new Label(QRectF(20, top - 40, width - 40, 30));
    tip->setText(QStringLiteral("扫描二维码下载Qindra"));
    tip->setFont(QVLook::bodyFont());
    tip->setTextColor(QVLook::mutedColor());
    tip->setTextAlignment(Qt::AlignCenter);
    view()->addSubview(tip);
    m_codeImageView = new ImageView(QRectF((width - side) / 2, top, side, side));
    m_codeImageView->setBackgroundColor(Qt::white);
    m_codeImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    view()->addSubview(m_codeImageView);
    m_codeImageView->setImageWithUrl(QVAppInstall::qrCodeUrl());
}

void QVInstallCodeViewController::shareInstallCodeView()
{
    // Without an image view a null image is passed, which QVInstallShare ignores.
    QVInstallShare::shareInstallCodeView(m_codeImageView ? m_codeImageView->image() : QImage());
}
