#pragma once

#include <QPointer>

#include "widgets/ZRMyViewController.h"

// The school's video list, a page made to sit inside the school tab: it has no bar of its own and no
// content yet.
class QVSchoolVideoListViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVSchoolVideoListViewController(QObject *parent = nullptr);
    ~QVSchoolVideoListViewController() override;

    ZRMyViewController *schoolParentViewController() const { return m_schoolParentViewController; }
    void setSchoolParentViewController(ZRMyViewController *host) { m_schoolParentViewController = host; }

    void viewDidLoad() override;

private:
    QPointer<ZRMyViewController> m_schoolParentViewController;
};
