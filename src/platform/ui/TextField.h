#pragma once

#include <functional>

#include <QColor>
#include <QFont>
#include <QPointer>

#include "platform/ui/Control.h"
#include "platform/ui/TextInputTraits.h"

class QLineEdit;

namespace platform::ui {

namespace detail {
class FieldEditor;
class FieldChangeHook;
} // namespace detail

// A one-line text input: Qt's line editor inside a control, with a placeholder shown while the text is
// empty, secure entry, keyboard hints, a clear button, left and right views, and a hook asked before every
// edit (typing, deleting, pasting, dropping, input-method commits), so length limits hold for pasted
// text too. The editing events go out both as signals and as control events for target–action.
// Text set by code is neither checked by the hook nor reported as an edit.
class TextField : public Control
{
    Q_OBJECT

public:
    enum class BorderStyle { None, Line, Bezel, RoundedRect };
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };

    explicit TextField(QWidget *parent = nullptr);
    explicit TextField(const QRectF &frame, QWidget *parent = nullptr);
    ~TextField() override;

    template <typename F> ActionId addTarget(QObject *owner, F &&action, ControlEvents events)
    {
        return addTargetAs<TextField>(owner, std::forward<F>(action), events);
    }

    // The committed text; while the change hook runs it is still the text before the edit.
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);

    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type);

    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    ViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ViewMode mode);
    // The field takes the views as children and places them at its ends.
    QWidget *leftView() const { return m_leftView; }
    void setLeftView(QWidget *view);
    ViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(ViewMode mode);
    QWidget *rightView() const { return m_rightView; }
    void setRightView(QWidget *view);
    ViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(ViewMode mode);

    void setShouldChangeCharacters(ShouldChangeText hook) { m_shouldChange = std::move(hook); }
    // Runs when the return key is pressed (after the returnPressed signal, before EditingDidEndOnExit).
    void setReturnKeyAction(std::function<void(TextField *)> action) { m_returnAction = std::move(action); }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    // The editor draws its text this far in from the left of the text rectangle: a field whose text lines
    // up with a label's starts that much to the label's left.
    static constexpr qreal kEditorTextInset = 2;

    // Placement of the text, in the field's points; override to move it (e.g. a fixed side margin).
    virtual QRectF textRectForBounds(const QRectF &bounds) const;
    virtual QRectF editingRectForBounds(const QRectF &bounds) const;
    virtual QRectF leftViewRectForBounds(const QRectF &bounds) const;
    virtual QRectF rightViewRectForBounds(const QRectF &bounds) const;

    // The editor itself, for tests and for focus chains.
    QLineEdit *lineEdit() const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;

Q_SIGNALS:
    void editingDidBegin();
    // The user changed the text (never for text set by code).
    void editingChanged();
    void textDidChange();
    void editingDidEnd();
    void returnPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void endTracking(const QPointF &point, bool inside) override;

private:
    friend class detail::FieldEditor;
    friend class detail::FieldChangeHook;
    bool acceptsEdit(const QString &proposed, int cursor);
    void editorFocusChanged(bool focused);
    void applyPalette();
    void applyHints();
    void applyModes();
    static bool isShown(ViewMode mode, bool editing);

    detail::FieldEditor *m_editor = nullptr;
    QString m_text;
    bool m_settingText = false;
    bool m_editing = false;
    QColor m_placeholderColor;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    BorderStyle m_borderStyle = BorderStyle::None;
    ViewMode m_clearButtonMode = ViewMode::Never;
    QPointer<QWidget> m_leftView;
    QPointer<QWidget> m_rightView;
    ViewMode m_leftViewMode = ViewMode::Never;
    ViewMode m_rightViewMode = ViewMode::Never;
    ShouldChangeText m_shouldChange;
    std::function<void(TextField *)> m_returnAction;
};

} // namespace platform::ui
