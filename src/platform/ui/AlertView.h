#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/ui/View.h"

class QLineEdit;

namespace platform::ui {

class AlertViewDelegate;
class Label;

namespace internal {
class TappableView;
}

// A modal alert: a white 270-point box with a bold title, a message, optional text input and a row or
// column of buttons, centred over a dimmed layer that covers the window.
//
// Button indexes: with a cancel title the cancel button is 0 and the other titles follow as 1, 2, ...;
// without one the first other title is 0. A press answers through the callback and the delegate,
// then the alert closes. Alerts wait in line: while one is up, the next one shown waits until it closes.
//
// Ownership: an alert belongs to the window it is shown in (create() places it in the key window; one
// shown before any window is key waits, among the queued alerts, for the first window made key) and
// deletes itself after it closes.
class AlertView : public View
{
    Q_OBJECT

public:
    enum class Style { Default, SecureTextInput, PlainTextInput };
    using Callback = std::function<void(int buttonIndex)>;

    static constexpr qreal kBoxWidth = 270;
    static constexpr qreal kButtonHeight = 44;

    // An alert owned by the key window, ready to be configured and shown.
    static AlertView *create(const QString &title, const QString &message,
                             AlertViewDelegate *delegate = nullptr, const QString &cancelButtonTitle = {},
                             const QStringList &otherButtonTitles = {});
    AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate = nullptr,
              const QString &cancelButtonTitle = {}, const QStringList &otherButtonTitles = {},
              QWidget *parent = nullptr);
    ~AlertView() override;

    // A null title is no title; an empty one is kept as an empty text.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);

    AlertViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(AlertViewDelegate *delegate) { m_delegate = delegate; }
    Callback callback() const { return m_callback; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    int firstOtherButtonIndex() const;

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    // The text input of an input style (index 0); none otherwise.
    QLineEdit *textFieldAtIndex(int index) const;

    // Shows the alert now, or after the alerts already up or waiting have closed.
    void show();
    bool isShown() const { return m_shown; }
    // Presses a button: the callback and the delegate hear the index, then the alert closes.
    void clickButtonAtIndex(int buttonIndex);
    // Closes the alert as if the button had been chosen, without a press: only did-dismiss is told.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // The widget of a button, in index order (for tests and keyboard focus).
    QWidget *buttonViewAtIndex(int buttonIndex) const;

    // The alerts on screen now (at most one) and those waiting their turn.
    static QList<AlertView *> visibleAlerts();
    static QList<AlertView *> queuedAlerts();
    // Forgets a delegate in every alert (its destructor calls this).
    static void forgetDelegate(AlertViewDelegate *delegate);
    // Shows the alerts that waited for a window (Window::makeKeyAndVisible calls this).
    static void windowBecameKey();

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void display();
    void close(int buttonIndex, bool animated);
    void rebuildButtons();
    void placeBox();
    static void showNext();

    QString m_title;
    QString m_message;
    QStringList m_buttonTitles;
    int m_cancelButtonIndex = -1;
    AlertViewDelegate *m_delegate = nullptr;
    Callback m_callback;
    Style m_style = Style::Default;
    bool m_shown = false;
    bool m_closing = false;
    qreal m_keyboardTop = -1;

    View *m_box;
    Label *m_titleLabel;
    Label *m_messageLabel;
    QLineEdit *m_textField = nullptr;
    QList<internal::TappableView *> m_buttons;
    QList<View *> m_hairlines;
};

} // namespace platform::ui
