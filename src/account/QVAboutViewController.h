#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "关于与帮助": a header with the install QR code and the app's version, the rows usage help (with
// the service hotline), feedback and terms, the maker's notice below them and "分享" for the install
// link. The bar shows the title the opener set (none from the settings list).
class QVAboutViewController : public ZRMyViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVAboutViewController(QObject *parent = nullptr);
    ~QVAboutViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::ImageView *codeImgView() const { return m_codeImgView; }
    platform::ui::Label *versionLab() const { return m_versionLab; }
    platform::ui::Label *deverloperInfo() const { return m_deverloperInfo; }
    QStringList titles() const { return m_titles; }

    void shareInstallCodeView();
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void setView();

    QPointer<platform::ui::TableView> m_myTableView;
    QPointer<platform::ui::ImageView> m_codeImgView;
    QPointer<platform::ui::Label> m_versionLab;
    QPointer<platform::ui::Label> m_deverloperInfo;
    QStringList m_titles;
    QStringList m_images;
};
