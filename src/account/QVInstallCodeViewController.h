#pragma once

#include <QPointer>

#include "platform/ui/ImageView.h"
#include "widgets/ZRMyViewController.h"

// "扫描安装": the app's install QR code for another person to scan, and "分享" for the install link
// (nothing until the picture has loaded).
class QVInstallCodeViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVInstallCodeViewController(QObject *parent = nullptr);
    ~QVInstallCodeViewController() override;

    platform::ui::ImageView *codeImageView() const { return m_codeImageView; }
    void shareInstallCodeView();

    void viewDidLoad() override;

private:
    QPointer<platform::ui::ImageView> m_codeImageView;
};
