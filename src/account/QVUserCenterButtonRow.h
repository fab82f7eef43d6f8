#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

// The parents' first row of the "me" tab: two buttons side by side (health records and favourites),
// each half of the row, with a short line between them. The halves follow the row's width whenever it
// changes, so a row first made at another width (before its table took the screen's) still fits.
class QVUserCenterButtonRow : public platform::ui::View
{
    Q_OBJECT

public:
    explicit QVUserCenterButtonRow(const QRectF &frame, QWidget *parent = nullptr);

    // Makes one button per title, tagged by its index; `pressed` gets the tag.
    void setButtons(const QStringList &titles, const QStringList &imageNames,
                    const std::function<void(int tag)> &pressed);
    QList<platform::ui::Button *> buttons() const;
    platform::ui::View *separator() const { return m_separator; }

    void layoutSubviews() override;

private:
    QList<QPointer<platform::ui::Button>> m_buttons;
    QPointer<platform::ui::View> m_separator;
};
