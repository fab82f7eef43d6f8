#pragma once

#include <QColor>
#include <QFont>

#include "platform/ui/EdgeInsets.h"
#include "platform/ui/TextInputTraits.h"
#include "platform/ui/View.h"

class QTextEdit;

namespace platform::ui {

namespace detail {
class EditScope;
class TextViewEditor;
} // namespace detail

// A multi-line text view on Qt's text editor: plain text, font, colour, alignment, editable or read-only,
// a placeholder drawn while the text is empty, keyboard hints, and a hook asked before every edit. The
// return key is an edit like any other: it reaches the hook as the replacement "\n", so a screen can
// turn it into "send" by refusing it. The text sits inside textContainerInset plus lineFragmentPadding
// on each side, as on a phone; contentSize() tells a growing input bar how tall the text is.
class TextView : public View
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent = nullptr);
    explicit TextView(const QRectF &frame, QWidget *parent = nullptr);
    ~TextView() override;

    // The committed text; while the change hook runs it is still the text before the edit.
    QString text() const;
    // Virtual so that a view built on this one hears text set through a TextView pointer too.
    virtual void setText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Qt::Alignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    void setShouldChangeText(ShouldChangeText hook) { m_shouldChange = std::move(hook); }

    EdgeInsets textContainerInset() const { return m_inset; }
    void setTextContainerInset(const EdgeInsets &inset);
    qreal lineFragmentPadding() const { return m_padding; }
    void setLineFragmentPadding(qreal padding);
    // The text's full size with its insets: the view's width by the height of the laid-out text.
    QSizeF contentSize() const;
    QSizeF sizeThatFits(const QSizeF &size) const override;

    TextRange selectedRange() const;
    void setSelectedRange(const TextRange &range);
    void scrollRangeToVisible(const TextRange &range);

    bool becomeFirstResponder();
    // Takes the focus (and the caret) from the view; asked while the view applies an edit (from the
    // hook), once the edit is applied.
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    // The editor itself, for tests and for focus chains.
    QTextEdit *textEdit() const;

    void layoutSubviews() override;

Q_SIGNALS:
    void didBeginEditing();
    // The user changed the text (never for text set by code).
    void textDidChange();
    void didEndEditing();
    void selectionDidChange();

private:
    friend class detail::EditScope;
    friend class detail::TextViewEditor;
    void editEnded();
    bool allowsEdit(const TextRange &range, const QString &replacement);
    void editorFocusChanged(bool focused);
    void applyPalette();
    void applyMargins();
    void applyInteraction();

    detail::TextViewEditor *m_editor = nullptr;
    QString m_text;
    bool m_settingText = false;
    bool m_editing = false;
    int m_editDepth = 0;
    bool m_resignWhenEditEnds = false;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_editable = true;
    bool m_selectable = true;
    QString m_placeholder;
    QColor m_placeholderColor;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    ShouldChangeText m_shouldChange;
    EdgeInsets m_inset{8, 0, 8, 0};
    qreal m_padding = 5;
};

} // namespace platform::ui
