#pragma once

#include "widgets/QVSearchBar.h"

// The chat's search bar: the app's search bar with the cancel title of the chat's own strings.
class IMSearchBar : public QVSearchBar
{
    Q_OBJECT

public:
    explicit IMSearchBar(const QRectF &frame, QWidget *parent = nullptr);
    ~IMSearchBar() override;
};
