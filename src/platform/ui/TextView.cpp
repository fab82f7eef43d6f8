/*
 * Routes each key, paste or input-method commit through one path: an override in the editor opens
 * an EditScope, works out the range and replacement, asks allowsEdit(), and only then lets Qt
 * apply the change. Qt's textChanged signal then refreshes m_text and emits textDidChange, so the
 * hook still reads the old text. The scopes count in m_editDepth, which resignFirstResponder()
 * reads to put off losing the focus until the outermost one closes. Setters store their value in
 * the view or the editor, and the apply functions push stored values to the editor together.
 */
#include "platform/ui/TextView.h"

#include <cmath>
#include <memory>
#include <optional>

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "platform/ui/WordJoiner.h"

namespace platform::ui {

namespace detail {

// Marks an edit the editor is handling (a key, an input-method commit, a paste), so that a resign asked
// for from the hook waits for the edit to be done.
class EditScope
{
public:
    // Scopes nest: Ctrl+V opens one in keyPressEvent and a second in insertFromMimeData, so the
    // depth goes 1, 2, 1, 0 and only the last step counts as the end of the edit.
    explicit EditScope(TextView *view) : m_view(view) { ++m_view->m_editDepth; }
    ~EditScope()
    {
        if (m_view)
            m_view->editEnded();
    }
    EditScope(const EditScope &) = delete;
    EditScope &operator=(const EditScope &) = delete;

private:
    // A guarded pointer, because code run during the edit may destroy the view; the destructor
    // then finds null and skips editEnded().
    QPointer<TextView> m_view;
};

// Qt's editor with every way of changing the text routed through the view's hook first.
class TextViewEditor : public QTextEdit
{
public:
    explicit TextViewEditor(TextView *view) : QTextEdit(view), m_view(view) {}

    void setMargins(const EdgeInsets &margins)
    {
        setViewportMargins(int(std::lround(margins.left)), int(std::lround(margins.top)),
                           int(std::lround(margins.right)), int(std::lround(margins.bottom)));
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // Read from the view at each query, which is why setReturnKeyType() only has to store the
        // value.
        if (query == Qt::ImEnterKeyType)
            return int(enterKeyTypeFor(m_view->returnKeyType()));
        return QTextEdit::inputMethodQuery(query);
    }

protected:
    TextRange selection() const
    {
        const QTextCursor cursor = textCursor();
        return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

    // The range a deletion key removes: the selection, or what the cursor would move over.
    TextRange deletionRange(QTextCursor::MoveOperation move) const
    {
        // textCursor() returns a copy, so moving it here leaves the visible caret alone. With the
        // caret at 2 in "ab" and no selection, PreviousCharacter gives {1, 1}; at the start of the
        // text the cursor cannot move and the length is 0.
        QTextCursor cursor = textCursor();
        if (!cursor.hasSelection())
            cursor.movePosition(move, QTextCursor::KeepAnchor);
        return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        const EditScope scope(m_view);
        if (isReadOnly()) {
            QTextEdit::keyPressEvent(event);
            return;
        }
        std::optional<std::pair<TextRange, QString>> edit;
        // Shift and the keypad flag do not count as modifiers, so Shift+Return and the keypad's
        // Enter are offered to the hook as "\n" too.
        const bool noModifiers = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // Cut is tested before Delete because Shift+Delete is a cut shortcut on some platforms and
        // would also pass the Delete test. With nothing selected it would then ask the hook about
        // the next character.
        if (event == QKeySequence::Cut) {
            if (textCursor().hasSelection())
                edit = std::make_pair(selection(), QString());
        } else if (event == QKeySequence::DeleteStartOfWord) {
            edit = std::make_pair(deletionRange(QTextCursor::PreviousWord), QString());
        } else if (event == QKeySequence::DeleteEndOfWord) {
            edit = std::make_pair(deletionRange(QTextCursor::EndOfWord), QString());
        } else if (event == QKeySequence::DeleteEndOfLine) {
            edit = std::make_pair(deletionRange(QTextCursor::EndOfBlock), QString());
        } else if (event->key() == Qt::Key_Backspace && noModifiers) {
            edit = std::make_pair(deletionRange(QTextCursor::PreviousCharacter), QString());
        } else if (event->key() == Qt::Key_Delete && noModifiers) {
            edit = std::make_pair(deletionRange(QTextCursor::NextCharacter), QString());
        } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && noModifiers) {
            // The key's own text is a carriage return, which is not printable and would miss the
            // branch below, so the newline is given explicitly.
            edit = std::make_pair(selection(), QStringLiteral("\n"));
        } else if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
                   !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            edit = std::make_pair(selection(), event->text());
        }
        if (edit && edit->first.length == 0 && edit->second.isEmpty()) {
            // Deleting nothing (backspace at the start) changes nothing and asks nobody.
            QTextEdit::keyPressEvent(event);
            return;
        }
        // A refused key is still accepted, so that it does not travel on to the parent widgets.
        if (edit && !m_view->allowsEdit(edit->first, edit->second)) {
            event->accept();
            return;
        }
        // Qt makes the change from its own cursor; the range computed above serves only the
        // question to the hook. Shortcuts that matched no branch, such as paste, also arrive here,
        // and a paste is asked about in insertFromMimeData.
        QTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        const EditScope scope(m_view);
        if (isReadOnly() || !source || !source->hasText())
            return;
        // The whole text is offered as one replacement of the selection, so a refusal drops all of
        // it rather than a part.
        if (!m_view->allowsEdit(selection(), source->text()))
            return;
        QTextEdit::insertFromMimeData(source);
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const EditScope scope(m_view);
        // Events that only update the composition carry no commit and no replacement, so they pass
        // without asking; the hook hears of the text when it is committed.
        if (!isReadOnly() && (!event->commitString().isEmpty() || event->replacementLength() > 0)) {
            TextRange range = selection();
            if (range.length == 0 && event->replacementLength() > 0) {
                // replacementStart() counts from the caret: with the caret at 5, a start of -2 and
                // a length of 2, the range is {3, 2}. A selection takes precedence and is reported
                // as it is.
                range.location = qMax(0, range.location + event->replacementStart());
                range.length = event->replacementLength();
            }
            if (!m_view->allowsEdit(range, event->commitString())) {
                // Refused: the composition ends without inserting anything.
                QInputMethodEvent cleared(QString(), {});
                QTextEdit::inputMethodEvent(&cleared);
                event->accept();
                return;
            }
        }
        QTextEdit::inputMethodEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QTextEdit::focusInEvent(event);
        // Qt handles the event first, so slots of didBeginEditing run with the editor already
        // focused.
        m_view->editorFocusChanged(true);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QTextEdit::focusOutEvent(event);
        // A popup such as the context menu borrows the focus without ending the editing. When the
        // focus returns, editorFocusChanged(true) finds the state unchanged and emits nothing.
        if (event->reason() != Qt::PopupFocusReason)
            m_view->editorFocusChanged(false);
    }

private:
    TextView *m_view;
};

} // namespace detail

TextView::TextView(QWidget *parent) : TextView(QRectF(), parent) {}

TextView::TextView(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_placeholderColor(Appearance::placeholderColor())
{
    m_editor = new detail::TextViewEditor(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setAcceptRichText(false);
    m_editor->setTabChangesFocus(true);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setAutoFillBackground(false);
    m_editor->viewport()->setAutoFillBackground(false);
    // Without the document's own margin, the viewport margins from applyMargins() are the only
    // space around the text; sizeThatFits() measures on the same basis.
    m_editor->document()->setDocumentMargin(0);
    m_editor->setFont(Label::systemFont(14));
    // Runs inside the change itself, for edits by the user and by setText() alike; m_settingText
    // keeps the latter from being reported.
    connect(m_editor, &QTextEdit::textChanged, this, [this] {
        m_text = WordJoiner::withoutJoiners(m_editor->toPlainText());
        if (!m_settingText)
            Q_EMIT textDidChange();
    });
    connect(m_editor, &QTextEdit::selectionChanged, this, &TextView::selectionDidChange);
    applyPalette();
    applyMargins();
    applyInteraction();
    layoutSubviews();
}

TextView::~TextView() = default;

QTextEdit *TextView::textEdit() const
{
    return m_editor;
}

QString TextView::text() const
{
    return m_text;
}

void TextView::setText(const QString &text)
{
    m_settingText = true;
    m_editor->setPlainText(text);
    m_settingText = false;
    // Read back from the editor rather than taken from the argument, so the stored text has the
    // same form as after a typed edit.
    m_text = WordJoiner::withoutJoiners(m_editor->toPlainText());
}

QFont TextView::font() const
{
    return m_editor->font();
}

void TextView::setFont(const QFont &font)
{
    m_editor->setFont(font);
}

void TextView::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyPalette();
}

void TextView::setTextAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped: AlignRight | AlignVCenter is kept as AlignRight.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setAlignment(m_alignment);
    m_editor->document()->setDefaultTextOption(option);
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    applyInteraction();
}

void TextView::setSelectable(bool selectable)
{
    m_selectable = selectable;
    applyInteraction();
}

void TextView::applyInteraction()
{
    // setReadOnly() chooses interaction flags of its own, so it must come before the explicit
    // flags below, or it would overwrite them.
    m_editor->setReadOnly(!m_editable);
    Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
    // Editable wins over selectable: an editable view allows selection even when m_selectable is
    // false.
    if (m_editable)
        flags = Qt::TextEditorInteraction;
    else if (m_selectable)
        flags = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    m_editor->setTextInteractionFlags(flags);
    Qt::InputMethodHints hints = inputMethodHintsFor(m_keyboardType);
    m_editor->setInputMethodHints(hints);
    // becomeFirstResponder() reads this policy to turn down a view that is neither editable nor
    // selectable.
    m_editor->setFocusPolicy(m_editable || m_selectable ? Qt::StrongFocus : Qt::NoFocus);
}

void TextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_editor->setPlaceholderText(placeholder);
}

void TextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    applyPalette();
}

void TextView::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    applyInteraction();
}

void TextView::applyPalette()
{
    QPalette palette = m_editor->palette();
    // The groups get the same colours, so the text does not change its look when the window goes
    // inactive or the view is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, m_textColor);
        palette.setColor(group, QPalette::PlaceholderText, m_placeholderColor);
        palette.setColor(group, QPalette::Base, Qt::transparent);
    }
    QColor selection = Appearance::tintColor();
    selection.setAlphaF(0.3f);
    palette.setColor(QPalette::Highlight, selection);
    palette.setColor(QPalette::HighlightedText, m_textColor);
    m_editor->setPalette(palette);
}

void TextView::setTextContainerInset(const EdgeInsets &inset)
{
    m_inset = inset;
    applyMargins();
}

void TextView::setLineFragmentPadding(qreal padding)
{
    m_padding = qMax<qreal>(0, padding);
    applyMargins();
}

void TextView::applyMargins()
{
    // The padding widens only the sides: the default inset of 8, 0, 8, 0 with a padding of 5 gives
    // margins of 8 at top and bottom and 5 at left and right.
    m_editor->setMargins(
        EdgeInsets{m_inset.top, m_inset.left + m_padding, m_inset.bottom, m_inset.right + m_padding});
}

QSizeF TextView::sizeThatFits(const QSizeF &size) const
{
    // A width of zero or less stands for the view's current width; the height passed in is
    // ignored.
    const qreal width = size.width() > 0 ? size.width() : frame().width();
    // With the default inset and padding, a width of 200 leaves 190 for the text. The floor of 1
    // matters because a negative text width tells QTextDocument not to wrap at all.
    const qreal textWidth = qMax<qreal>(1, width - m_inset.horizontal() - 2 * m_padding);
    // Measured on a copy, so asking never disturbs the editor's own layout.
    std::unique_ptr<QTextDocument> copy(m_editor->document()->clone());
    copy->setDefaultFont(m_editor->font());
    copy->setDocumentMargin(0);
    copy->setTextWidth(textWidth);
    // An empty text still lays out one line, so the height does not jump when typing starts.
    return QSizeF(width, std::ceil(copy->size().height() + m_inset.vertical()));
}

QSizeF TextView::contentSize() const
{
    return sizeThatFits(QSizeF(frame().width(), 0));
}

TextRange TextView::selectedRange() const
{
    const QTextCursor cursor = m_editor->textCursor();
    return TextRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void TextView::setSelectedRange(const TextRange &range)
{
    const int size = int(m_text.size());
    QTextCursor cursor = m_editor->textCursor();
    // Both ends are clamped separately: in a text of 5 characters, {3, 10} selects 3 to 5.
    cursor.setPosition(qBound(0, range.location, size));
    cursor.setPosition(qBound(0, range.end(), size), QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

void TextView::scrollRangeToVisible(const TextRange &range)
{
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(qBound(0, range.end(), int(m_text.size())));
    // The rectangle is in viewport coordinates, so a negative top lies above the visible part.
    // Only the end of the range is brought into view.
    const QRect at = m_editor->cursorRect(cursor);
    QScrollBar *bar = m_editor->verticalScrollBar();
    const int viewHeight = m_editor->viewport()->height();
    // Scrolls by just the hidden amount: a top of -12 moves the bar back by 12, and a bottom of
    // 130 in a viewport 100 high moves it on by 30. The bar is never shown but still holds the
    // scroll position.
    if (at.top() < 0)
        bar->setValue(bar->value() + at.top());
    else if (at.bottom() > viewHeight)
        bar->setValue(bar->value() + at.bottom() - viewHeight);
}

bool TextView::allowsEdit(const TextRange &range, const QString &replacement)
{
    return !m_shouldChange || m_shouldChange(range, replacement);
}

bool TextView::becomeFirstResponder()
{
    if (!isUserInteractionEnabled() || m_editor->focusPolicy() == Qt::NoFocus)
        return false;
    m_editor->setFocus(Qt::OtherFocusReason);
    // True means the focus was asked for; in an inactive window the editor receives it only once
    // that window is activated.
    return true;
}

bool TextView::resignFirstResponder()
{
    // Asked from the hook, the editor has still to apply the edit, and applying it draws the caret
    // again: the view would look as if it took keys that go nowhere. The focus goes once it is done.
    if (m_editDepth > 0) {
        m_resignWhenEditEnds = true;
        return true;
    }
    if (isFirstResponder())
        m_editor->clearFocus();
    return true;
}

void TextView::editEnded()
{
    // Only the outermost scope gets past this test, and only if a resign was asked for meanwhile.
    // The depth is 0 by then, so resignFirstResponder() clears the focus instead of waiting again.
    if (--m_editDepth > 0 || !m_resignWhenEditEnds)
        return;
    // Reset before the focus goes, since losing it runs slots of didEndEditing that may start
    // another edit.
    m_resignWhenEditEnds = false;
    resignFirstResponder();
}

bool TextView::isFirstResponder() const
{
    const QWidget *top = m_editor->window();
    // While its window is inactive the editor has no focus, but it still counts if the window
    // remembers it as the widget to focus.
    return m_editor->hasFocus() || (top && top->focusWidget() == m_editor && !top->isActiveWindow());
}

void TextView::editorFocusChanged(bool focused)
{
    if (focused == m_editing)
        return;
    // Set before the signals, so isEditing() already gives the new state in their slots.
    m_editing = focused;
    if (focused)
        Q_EMIT didBeginEditing();
    else
        Q_EMIT didEndEditing();
}

void TextView::layoutSubviews()
{
    if (m_editor)
        setFrameOf(m_editor, bounds());
}

} // namespace platform::ui
