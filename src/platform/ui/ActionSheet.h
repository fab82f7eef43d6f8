#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/View.h"

namespace platform::ui {

class Label;

namespace internal {
class TappableView;
}

// The system-style action sheet: rounded white groups of rows that slide up from the bottom over a
// dimmed layer, an optional grey title on top, a red destructive row and a separate cancel row.
//
// Button indexes follow the rows from the top: the destructive button (when given) is 0, the other
// titles follow, and the cancel button (when given) comes last. A tap on the dimmed layer counts as a
// press of the cancel button; with no cancel button it only closes the sheet.
//
// Ownership: the sheet belongs to the widget it covers (create() places it in the key window) and
// deletes itself after its closing slide.
class ActionSheet : public View
{
    Q_OBJECT

public:
    using Callback = std::function<void(int buttonIndex)>;

    static constexpr qreal kRowHeight = 57;
    static constexpr qreal kMargin = 8;
    static constexpr double kSlideSeconds = 0.25;

    static ActionSheet *create(const QString &title, const QString &cancelButtonTitle,
                               const QString &destructiveButtonTitle, const QStringList &otherButtonTitles);
    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles, QWidget *parent = nullptr);
    ~ActionSheet() override;

    QString title() const { return m_title; }
    Callback callback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttonTitles.value(index); }
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    int firstOtherButtonIndex() const;

    // Covers `host` (its window when it is a window's screen) and slides up from its bottom edge.
    void showInView(QWidget *host);
    // Shows over the key window.
    void show();
    bool isShown() const { return m_shown && !m_closing; }
    // Presses a row: the callback hears the index, then the sheet closes.
    void clickButtonAtIndex(int buttonIndex);
    // Closes the sheet without a press.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    QWidget *buttonViewAtIndex(int buttonIndex) const;
    // The panel of rows that slides (for tests and pictures).
    View *panel() const { return m_panel; }

    // The sheets up now, oldest first.
    static QList<ActionSheet *> visibleSheets();

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void build();
    qreal panelHeight() const;
    void close(bool animated);

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelButtonIndex = -1;
    int m_destructiveButtonIndex = -1;
    Callback m_callback;
    bool m_shown = false;
    bool m_closing = false;
    bool m_pressOutside = false;

    View *m_dim;
    View *m_panel;
    View *m_group;
    View *m_cancelGroup = nullptr;
    Label *m_titleLabel = nullptr;
    QList<internal::TappableView *> m_buttons;
    QList<View *> m_hairlines; // one above each row of the main group
};

} // namespace platform::ui
