#pragma once

#include <functional>
#include <limits>

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
}

// The app's own bottom action sheet: white rows of 50 points over a dimmed full-screen layer, an optional
// message line on top, one row that may be red, and "取消" last after a 5-point gap. The chosen row's
// index (counted from 0 in the titles) goes to the block; "取消", the dimmed layer, the message line and
// the gap close the sheet without calling it.
//
// Ownership: the sheet adds itself over its host (the key window for the class forms) and removes itself
// at the end of its closing slide, releasing itself and the block; callers keep no reference.
class ZRActionSheet : public platform::ui::View
{
    Q_OBJECT

public:
    using Callback = std::function<void(int index)>;

    static constexpr qreal kRowHeight = 50;
    static constexpr qreal kCancelGap = 5;
    static constexpr int kCancelTag = 1000;
    static constexpr double kAnimationSeconds = 0.25;
    // The red index of the forms without one: no row is red.
    static constexpr qint64 kNoRedIndex = std::numeric_limits<qint64>::max();

    // A new sheet shown over the key window; nothing happens while no window is up.
    static void showWithTitles(const QStringList &titles, Callback callback);
    static void showWithTitles(const QStringList &titles, qint64 redIndex, Callback callback);
    static void showWithTitles(const QStringList &titles, const QString &message, qint64 redIndex,
                               Callback callback);

    // A sheet not yet shown; its show call adds it to the host, which owns it from then on.
    ZRActionSheet();
    ~ZRActionSheet() override;

    // The red index counts the titles from 0; the number of titles paints "取消" red.
    void showActionSheetInView(QWidget *host, const QStringList &titles, qint64 redIndex, Callback callback);
    void showActionSheetInView(QWidget *host, const QString &message, const QStringList &titles,
                               qint64 redIndex, Callback callback);

    // A row was pressed: a title row (tag = its index) calls the block first; every row closes the sheet.
    void buttonPressed(platform::ui::Button *sender);
    // Slides the panel down and clears the layer, then removes the sheet.
    void dimiss();

    // The panel that slides up, and the rows in order ("取消" last).
    platform::ui::View *actionView() const { return m_actionView; }
    Callback callback() const { return m_callback; }
    QList<platform::ui::Button *> rowButtons() const;
    bool isClosing() const { return m_closing; }

private:
    QPointer<platform::ui::View> m_actionView;
    Callback m_callback;
    bool m_shown = false;
    bool m_closing = false;
};
