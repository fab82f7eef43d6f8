#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>

#include "feed/QVSecondMenuItemDelegate.h"
#include "platform/ui/View.h"

namespace platform::ui {
class Button;
}

// The growth menu's label menu: a see-through layer over the whole screen with the stored growth labels
// ("uCurrentGrowLabels") as a column of circular buttons at the bottom left, sliding in from the left.
// A tap on a label marks or unmarks it; a tap anywhere else, or a swipe, closes the menu and tells the
// delegate the marked labels (also when nothing changed). Labels marked before open marked, matched by
// name. Six labels or more show no button: closing then reports the labels given, unchanged.
//
// The buttons slide in once the menu reaches a window; it ignores touches until they arrive, reports
// once, and removes itself 0.3 s (on the app's clock) after its report. The creator adds it to a view.
class QVSecondMenuItem : public platform::ui::View
{
    Q_OBJECT

public:
    // `frame` empty: the key window's screen. `marked`: the labels chosen before.
    QVSecondMenuItem(const QRectF &frame, const QVariantList &marked, QWidget *parent = nullptr);
    ~QVSecondMenuItem() override;

    QVSecondMenuItemDelegate *delegate() const;
    void setDelegate(QVSecondMenuItemDelegate *delegate);

    // Every label button's action.
    void labelMenuButtonPressed(platform::ui::Button *button);
    // Closes the menu with its report; the gestures' action.
    void selfViewDisAppear();

    QRectF superRect() const { return m_superRect; }
    const QVariantList &imageNameArray() const { return m_imageNameArray; }
    const QVariantList &screenConditionArray() const { return m_screenConditionArray; }
    platform::ui::View *basicView() const { return m_basicView; }
    QList<platform::ui::Button *> labelButtons() const { return m_buttons; }
    bool takesTouches() const { return !m_opening && !m_closing; }
    bool isClosing() const { return m_closing; }

protected:
    void didMoveToWindow() override;
    void showEvent(QShowEvent *event) override;

private:
    void initializationView();
    void slideIn();
    void setMarked(platform::ui::Button *button, bool marked);

    QRectF m_superRect;
    QVariantList m_imageNameArray;
    QVariantList m_screenConditionArray;
    platform::ui::View *m_basicView = nullptr;
    QList<platform::ui::Button *> m_buttons;
    QVSecondMenuItemDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    bool m_opening = false;
    bool m_slid = false;
    bool m_closing = false;
};
