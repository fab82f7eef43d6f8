/*
 * Wraps a QLineEdit in a control that adds borders, side views, an edit hook and editing
 * notifications. The editor does the typing; each edit passes through its validator to
 * acceptsEdit, which works out the replaced range and asks the caller's hook. Focus changes come
 * back through editorFocusChanged, which sets m_editing, and that flag with the view modes decides
 * which side views show and how much room the text gets. The setters store their value where
 * needed and then rebuild the palette, hints or layout from the stored state.
 */
#include "platform/ui/TextField.h"

#include <cmath>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QValidator>

#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace detail {

// The line editor with the input-method answers of the field (its return key label).
class FieldEditor : public QLineEdit
{
public:
    FieldEditor(TextField *field) : QLineEdit(field), m_field(field) {}

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        // The key type is read from the field at each query, so the editor keeps no copy of it.
        if (query == Qt::ImEnterKeyType)
            return int(enterKeyTypeFor(m_field->returnKeyType()));
        return QLineEdit::inputMethodQuery(query);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The editor finishes its own focus handling first, because the field's listeners may run
        // arbitrary code in the call that follows.
        QLineEdit::focusInEvent(event);
        m_field->editorFocusChanged(true);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        // A context menu opening keeps the field editing.
        if (event->reason() != Qt::PopupFocusReason)
            m_field->editorFocusChanged(false);
    }

private:
    TextField *m_field;
};

// Every change of the line editor's text passes its validator, whatever caused it; the field's hook is
// asked there and a refused change is undone by the editor.
class FieldChangeHook : public QValidator
{
public:
    FieldChangeHook(TextField *field) : QValidator(field), m_field(field) {}

    State validate(QString &input, int &cursor) const override
    {
        // There is no Intermediate answer: an edit is either taken whole or refused whole.
        return m_field->acceptsEdit(input, cursor) ? Acceptable : Invalid;
    }

private:
    TextField *m_field;
};

} // namespace detail

namespace {
// Hidden text shows small bullets, as phones draw them, instead of the style's large discs.
class SecureEntryStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *secureEntryStyle()
{
    // QWidget::setStyle takes no ownership, so one style serves all secure fields and belongs to
    // the application object. If that object is destroyed, the QPointer turns null and the next
    // call makes a new style.
    static QPointer<QStyle> style;
    if (!style) {
        style = new SecureEntryStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// The single replacement that turns `before` into `after`, knowing the cursor ends right after the
// inserted text (so typing "a" into "aa" at the start is told apart from typing it at the end).
std::pair<TextRange, QString> editBetween(const QString &before, const QString &after, int cursor)
{
    // The text after the cursor is taken as untouched, so the edit lies before it. From "aa" to
    // "aaa" with the cursor at 1, the tail is "aa" and the result is range (0, 0) with "a"; with
    // the cursor at 3 the tail is empty and the result is range (2, 0) with "a".
    cursor = qBound(0, cursor, int(after.size()));
    const QString tail = after.mid(cursor);
    if (before.endsWith(tail)) {
        const QString oldHead = before.left(before.size() - tail.size());
        const QString newHead = after.left(cursor);
        // Trimming the common start leaves just the changed part. From "hello" to "heXo" with the
        // cursor at 3, the heads are "hell" and "heX", which share 2 characters, so the result is
        // range (2, 2) replaced by "X".
        int common = 0;
        while (common < oldHead.size() && common < newHead.size() && oldHead.at(common) == newHead.at(common))
            ++common;
        return {TextRange{common, int(oldHead.size()) - common}, newHead.mid(common)};
    }
    // The cursor says nothing useful: the widest common ends.
    int prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    // The suffix may not reach into the prefix, or repeated characters would be counted twice and
    // the range length could turn negative. From "abcd" to "abXd" the prefix is 2 and the suffix
    // 1, giving range (2, 1) and "X".
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    return {TextRange{prefix, int(before.size()) - prefix - suffix},
            after.mid(prefix, after.size() - prefix - suffix)};
}
} // namespace

TextField::TextField(QWidget *parent) : TextField(QRectF(), parent) {}

TextField::TextField(const QRectF &frame, QWidget *parent)
    : Control(frame, parent), m_placeholderColor(Appearance::placeholderColor())
{
    m_editor = new detail::FieldEditor(this);
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The editor paints no background of its own, so the border and fill drawn by paintEvent show
    // behind the text.
    m_editor->setAutoFillBackground(false);
    m_editor->setFont(Label::systemFont(17));
    m_editor->setValidator(new detail::FieldChangeHook(this));
    m_editor->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The validator runs before this signal, so during acceptsEdit m_text still holds the text
    // from before the edit.
    connect(m_editor, &QLineEdit::textChanged, this, [this](const QString &text) { m_text = text; });
    // QLineEdit emits textEdited for the user's edits and not for setText, so these notifications
    // stay silent when the program sets the text.
    connect(m_editor, &QLineEdit::textEdited, this, [this] {
        // A listener may delete the field, so the guard is checked again before each further use
        // of it.
        QPointer<TextField> self(this);
        Q_EMIT editingChanged();
        if (self)
            Q_EMIT textDidChange();
        if (self)
            sendActions(EditingChanged);
    });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] {
        QPointer<TextField> self(this);
        Q_EMIT returnPressed();
        // The action comes after the signal and may itself delete the field, hence the second
        // check below.
        if (self && m_returnAction)
            m_returnAction(this);
        if (self)
            sendActions(EditingDidEndOnExit);
    });
    applyPalette();
    applyHints();
    applyModes();
    layoutSubviews();
}

TextField::~TextField() = default;

QLineEdit *TextField::lineEdit() const
{
    return m_editor;
}

void TextField::setText(const QString &text)
{
    // While the flag is set acceptsEdit lets everything through, so the caller's hook is not asked
    // about the program's own text.
    m_settingText = true;
    m_editor->setText(text);
    m_settingText = false;
    // Read back from the editor rather than copied from the argument, since QLineEdit can alter
    // it, for example by cutting it to its maximum length.
    m_text = m_editor->text();
}

QString TextField::placeholder() const
{
    return m_editor->placeholderText();
}

void TextField::setPlaceholder(const QString &placeholder)
{
    m_editor->setPlaceholderText(placeholder);
}

void TextField::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    applyPalette();
}

QFont TextField::font() const
{
    return m_editor->font();
}

void TextField::setFont(const QFont &font)
{
    m_editor->setFont(font);
}

void TextField::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyPalette();
}

void TextField::setTextAlignment(Qt::Alignment alignment)
{
    // Only the horizontal part of the argument counts; the text is always centred vertically.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    m_editor->setAlignment(m_alignment | Qt::AlignVCenter);
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    // Qt's password mode also keeps the text off the clipboard (no copy, no cut).
    m_editor->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
    // The style stays when secure entry is turned off again: it changes only the password
    // character, which normal echo does not use.
    if (secure)
        m_editor->setStyle(secureEntryStyle());
    applyHints();
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    applyHints();
}

void TextField::setReturnKeyType(ReturnKeyType type)
{
    m_returnKeyType = type;
}

void TextField::applyHints()
{
    // Built afresh from the keyboard type each time, so leaving secure entry also drops the flags
    // added below.
    Qt::InputMethodHints hints = inputMethodHintsFor(m_keyboardType);
    if (m_secure)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    m_editor->setInputMethodHints(hints);
}

void TextField::applyPalette()
{
    QPalette palette = m_editor->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, m_textColor);
        palette.setColor(group, QPalette::PlaceholderText, m_placeholderColor);
    }
    QColor disabledText = m_textColor;
    // Disabled text keeps 45% of its own opacity: an alpha of 1.0 becomes 0.45 and one of 0.5
    // becomes 0.225.
    disabledText.setAlphaF(disabledText.alphaF() * 0.45f);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, m_placeholderColor);
    palette.setColor(QPalette::Base, Qt::transparent);
    QColor selection = Appearance::tintColor();
    selection.setAlphaF(0.3f);
    palette.setColor(QPalette::Highlight, selection);
    // Selected text keeps its normal colour, which stays readable because the selection behind it
    // is only 30% opaque.
    palette.setColor(QPalette::HighlightedText, m_textColor);
    m_editor->setPalette(palette);
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    layoutSubviews();
    update();
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearButtonMode = mode;
    applyModes();
}

void TextField::setLeftView(QWidget *view)
{
    // The old view is hidden, not deleted, and only if it is still a child of this field; one that
    // has since moved to another parent is left alone.
    if (m_leftView && m_leftView != view && m_leftView->parentWidget() == this)
        m_leftView->hide();
    m_leftView = view;
    if (view)
        view->setParent(this);
    applyModes();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    m_leftViewMode = mode;
    applyModes();
}

void TextField::setRightView(QWidget *view)
{
    if (m_rightView && m_rightView != view && m_rightView->parentWidget() == this)
        m_rightView->hide();
    m_rightView = view;
    if (view)
        view->setParent(this);
    applyModes();
}

void TextField::setRightViewMode(ViewMode mode)
{
    m_rightViewMode = mode;
    applyModes();
}

bool TextField::isShown(ViewMode mode, bool editing)
{
    switch (mode) {
    case ViewMode::Never:
        return false;
    case ViewMode::WhileEditing:
        return editing;
    case ViewMode::UnlessEditing:
        return !editing;
    case ViewMode::Always:
        return true;
    }
    return false;
}

void TextField::applyModes()
{
    // The clear button belongs to the editor and takes its room there, so textRectForBounds does
    // not count it.
    m_editor->setClearButtonEnabled(isShown(m_clearButtonMode, m_editing));
    if (m_leftView)
        m_leftView->setVisible(isShown(m_leftViewMode, m_editing));
    if (m_rightView)
        m_rightView->setVisible(isShown(m_rightViewMode, m_editing));
    // Showing or hiding a side view changes the room left for the text, so the layout follows at
    // once.
    layoutSubviews();
}

bool TextField::acceptsEdit(const QString &proposed, int cursor)
{
    // An unchanged text is accepted without asking the hook. QLineEdit also consults its validator
    // when Return is pressed, and that check should not look like an edit.
    if (m_settingText || !m_shouldChange || proposed == m_text)
        return true;
    const auto [range, replacement] = editBetween(m_text, proposed, cursor);
    return m_shouldChange(range, replacement);
}

bool TextField::becomeFirstResponder()
{
    if (!isEnabled() || !isUserInteractionEnabled())
        return false;
    // In an inactive window this only marks the editor as the one to get focus, and
    // isFirstResponder counts that as well.
    m_editor->setFocus(Qt::OtherFocusReason);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (isFirstResponder())
        m_editor->clearFocus();
    return true;
}

bool TextField::isFirstResponder() const
{
    const QWidget *top = m_editor->window();
    // An editor that holds its window's focus keeps counting while the window is inactive,
    // although hasFocus() is then false.
    return m_editor->hasFocus() || (top && top->focusWidget() == m_editor && !top->isActiveWindow());
}

void TextField::editorFocusChanged(bool focused)
{
    // When a context menu closes, focus returns with m_editing still true, so no second
    // editingDidBegin is sent.
    if (focused == m_editing)
        return;
    // State and layout are updated before the signals, so listeners see the field in its new mode.
    m_editing = focused;
    applyModes();
    QPointer<TextField> self(this);
    if (focused) {
        Q_EMIT editingDidBegin();
        if (self)
            sendActions(EditingDidBegin);
    } else {
        Q_EMIT editingDidEnd();
        if (self)
            sendActions(EditingDidEnd);
    }
}

void TextField::endTracking(const QPointF &, bool inside)
{
    // A tap on the field's padding edits it, as a tap on the text does.
    if (inside)
        becomeFirstResponder();
}

QRectF TextField::leftViewRectForBounds(const QRectF &bounds) const
{
    if (!m_leftView)
        return QRectF();
    const QSizeF size = frameOf(m_leftView).size();
    // Centred on the height: a view 20 high in bounds 40 high starts 10 below the top. A view
    // taller than the bounds sticks out equally above and below.
    return QRectF(bounds.left(), bounds.top() + (bounds.height() - size.height()) / 2, size.width(),
                  size.height());
}

QRectF TextField::rightViewRectForBounds(const QRectF &bounds) const
{
    if (!m_rightView)
        return QRectF();
    const QSizeF size = frameOf(m_rightView).size();
    return QRectF(bounds.right() - size.width(), bounds.top() + (bounds.height() - size.height()) / 2,
                  size.width(), size.height());
}

QRectF TextField::textRectForBounds(const QRectF &bounds) const
{
    QRectF area = bounds;
    if (m_borderStyle != BorderStyle::None)
        area.adjust(7, 0, -7, 0);
    // The side view and the border margin do not add up; the larger one wins. With a border and
    // bounds starting at 0, a left view 30 wide starts the text at 30, while one 5 wide leaves it
    // at 7.
    if (m_leftView && isShown(m_leftViewMode, m_editing))
        area.setLeft(qMax(area.left(), leftViewRectForBounds(bounds).right()));
    if (m_rightView && isShown(m_rightViewMode, m_editing))
        area.setRight(qMin(area.right(), rightViewRectForBounds(bounds).left()));
    // Side views wider than the field would make the width negative, which is no use as a frame
    // for the editor.
    if (area.width() < 0)
        area.setWidth(0);
    return area;
}

QRectF TextField::editingRectForBounds(const QRectF &bounds) const
{
    return textRectForBounds(bounds);
}

void TextField::layoutSubviews()
{
    // Does nothing until the editor exists.
    if (!m_editor)
        return;
    // The two rectangles are the same unless a subclass overrides one of them.
    const QRectF area = m_editing ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
    setFrameOf(m_editor, area);
    if (m_leftView)
        setFrameOf(m_leftView, leftViewRectForBounds(bounds()));
    if (m_rightView)
        setFrameOf(m_rightView, rightViewRectForBounds(bounds()));
}

QSizeF TextField::sizeThatFits(const QSizeF &size) const
{
    const qreal line = QFontMetricsF(m_editor->font()).height();
    // Without a proposed width the field keeps its current one; the proposed height is ignored.
    const qreal width = size.width() > 0 ? size.width() : frame().width();
    return QSizeF(width, std::ceil(qMax<qreal>(30, line + 8)));
}

void TextField::paintEvent(QPaintEvent *event)
{
    Control::paintEvent(event);
    if (m_borderStyle == BorderStyle::None)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a point inwards puts the middle of the 1-point pen between the grid lines, so the
    // stroke stays inside the widget and is not smeared over two rows.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (m_borderStyle) {
    case BorderStyle::RoundedRect:
        painter.setPen(QPen(Appearance::separatorColor(), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(area, 5, 5);
        break;
    case BorderStyle::Line:
        painter.setPen(QPen(Appearance::darkGrayColor(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
        break;
    case BorderStyle::Bezel:
        painter.setPen(QPen(Appearance::lightGrayColor(), 1));
        painter.setBrush(Qt::white);
        painter.drawRect(area);
        // The top edge is drawn a second time in another grey, over the frame just painted.
        painter.setPen(QPen(Appearance::grayColor(), 1));
        painter.drawLine(area.topLeft(), area.topRight());
        break;
    case BorderStyle::None:
        break;
    }
}

} // namespace platform::ui
