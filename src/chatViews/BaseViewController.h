#pragma once

#include "widgets/ZRMyViewController.h"

// A plain sample screen: the app's base screen with its bar and nothing of its own; its content starts
// below the bar (no layout under the bars).
class BaseViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit BaseViewController(QObject *parent = nullptr);
    ~BaseViewController() override;
};
