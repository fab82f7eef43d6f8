#pragma once

#include "widgets/ZRMyViewController.h"

// A school video page made to sit inside the school tab: no bar of its own and no content yet. It
// leaves the status bar light when it goes out of view.
class QVSchoolVideoViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVSchoolVideoViewController(QObject *parent = nullptr);
    ~QVSchoolVideoViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
};
