#pragma once

#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class View;
}
class QVSchoolContactViewController;

// The page "全校通讯录": a bar above the whole school's contact list, which it holds as a contained
// screen.
class QVSchoolAdressViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr const char *kTitle = "全校通讯录";

    explicit QVSchoolAdressViewController(QObject *parent = nullptr);
    ~QVSchoolAdressViewController() override;

    platform::ui::View *contentView() const { return m_contentView; }
    QVSchoolContactViewController *contactViewController() const { return m_contactViewController; }

    void viewDidLoad() override;

private:
    platform::ui::View *m_contentView = nullptr;
    QVSchoolContactViewController *m_contactViewController = nullptr;
};
