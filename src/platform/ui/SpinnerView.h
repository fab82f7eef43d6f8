#pragma once

#include <QColor>

#include "platform/ui/View.h"

class QTimer;

namespace platform::ui::internal {

// The twelve-spoke activity spinner of progress indicators. It turns only while shown.
class SpinnerView : public View
{
    Q_OBJECT

public:
    explicit SpinnerView(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer;
    QColor m_color = Qt::white;
    int m_step = 0;
};

} // namespace platform::ui::internal
