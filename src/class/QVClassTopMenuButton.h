#pragma once

#include "platform/ui/Button.h"

// A button of the class switcher: white, rounded, a thin border; the current entry's title and
// border in the theme colour, the others grey. Its view tag is the entry's index.
class QVClassTopMenuButton : public platform::ui::Button
{
    Q_OBJECT

public:
    explicit QVClassTopMenuButton(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~QVClassTopMenuButton() override;

    void initWithTitle(const QString &title);
    void initBaseView();

protected:
    void stateDidChange() override;

private:
    void recolour();
};
