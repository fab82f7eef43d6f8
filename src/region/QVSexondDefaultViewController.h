#pragma once

#include "widgets/QVHomeSecondParentViewController.h"

// The page the public pages container shows for a module that has no page of its own yet:
// "暂未开放，尽请期待！" in the middle.
class QVSexondDefaultViewController : public QVHomeSecondParentViewController
{
    Q_OBJECT

public:
    static constexpr const char *kMessage = "暂未开放，尽请期待！";

    explicit QVSexondDefaultViewController(QObject *parent = nullptr);
    ~QVSexondDefaultViewController() override;

    void viewDidLoad() override;
};
