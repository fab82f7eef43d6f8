/*
 * Turns a set of style values into the button's size, shape and colours. The setters merely store
 * values: setTitle() reads the sizes and lays the button out, then calls setSelected(false), which
 * applies the colours through applyStateColors(). A colour changed later shows after the next
 * setSelected(), but a changed size, font or corner radius needs another setTitle().
 * m_appliedSelected remembers which state was last painted, so that stateDidChange() can tell when
 * a repaint is due.
 */
#include "widgets/QVWrongSelectButton.h"

#include <map>
#include <optional>

#include <QLoggingCategory>

#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using platform::ui::Button;
using platform::ui::Control;
using platform::ui::Label;

namespace {
Q_LOGGING_CATEGORY(lcSelectButton, "widgets.selectbutton", QtWarningMsg)

qreal orDefault(qreal value, qreal fallback)
{
    // Zero stands for "not set", so an explicit 0 cannot be asked for: a corner radius of 0 comes
    // out as 4. Negative values pass unchanged.
    return value == 0 ? fallback : value;
}

QColor orDefault(const QColor &value, const QColor &fallback)
{
    // A default-built QColor is invalid and means "not set"; a transparent colour is valid and is
    // kept.
    return value.isValid() ? value : fallback;
}

QColor themeColor()
{
    return QVLook::tintColor();
}

// Accepts a QColor as it is, even an invalid one, which puts the property back to its fallback. A
// text has to parse as a colour, otherwise the result is empty and the caller leaves the property
// alone.
std::optional<QColor> colorFrom(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.metaType().id() == QMetaType::QString) {
        const QColor color = QColor::fromString(value.toString());
        if (color.isValid())
            return color;
    }
    return std::nullopt;
}

std::optional<qreal> numberFrom(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        // The whole text must be a number: "13" gives 13, "13pt" gives nothing.
        const qreal number = value.toString().toDouble(&ok);
        return ok ? std::optional<qreal>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

QVWrongSelectButton::QVWrongSelectButton(QWidget *parent) : QVWrongSelectButton(QRectF(), parent) {}

QVWrongSelectButton::QVWrongSelectButton(const QRectF &frame, QWidget *parent) : Button(frame, parent) {}

void QVWrongSelectButton::setValuesForKeysWithDictionary(const QVariantMap &style)
{
    using ColorSetter = void (QVWrongSelectButton::*)(const QColor &);
    using NumberSetter = void (QVWrongSelectButton::*)(qreal);
    // Each key leads to a member setter; the tables are built on the first call and shared by all
    // buttons. A new style property needs an entry here or in `numbers`, or its key is skipped.
    static const std::map<QString, ColorSetter> colors{
        {QStringLiteral("bgNormalC"), &QVWrongSelectButton::setBgNormalC},
        {QStringLiteral("bgSelectedC"), &QVWrongSelectButton::setBgSelectedC},
        {QStringLiteral("textNormalC"), &QVWrongSelectButton::setTextNormalC},
        {QStringLiteral("textSelectedC"), &QVWrongSelectButton::setTextSelectedC},
        {QStringLiteral("borderNormalC"), &QVWrongSelectButton::setBorderNormalC},
        {QStringLiteral("borderSelectedC"), &QVWrongSelectButton::setBorderSelectedC},
    };
    static const std::map<QString, NumberSetter> numbers{
        {QStringLiteral("roundedCorners"), &QVWrongSelectButton::setRoundedCorners},
        {QStringLiteral("textHeight"), &QVWrongSelectButton::setTextHeight},
        {QStringLiteral("textFont"), &QVWrongSelectButton::setTextFont},
        {QStringLiteral("textDefaultW"), &QVWrongSelectButton::setTextDefaultW},
    };
    // A bad entry is logged and passed over without stopping the rest, so a style may be applied
    // in part. Nothing is repainted here.
    for (auto it = style.cbegin(); it != style.cend(); ++it) {
        if (const auto colorSetter = colors.find(it.key()); colorSetter != colors.end()) {
            if (const std::optional<QColor> color = colorFrom(it.value()))
                (this->*colorSetter->second)(*color);
            else
                qCDebug(lcSelectButton, "style %s: not a colour", qPrintable(it.key()));
        } else if (const auto numberSetter = numbers.find(it.key()); numberSetter != numbers.end()) {
            if (const std::optional<qreal> number = numberFrom(it.value()))
                (this->*numberSetter->second)(*number);
            else
                qCDebug(lcSelectButton, "style %s: not a number", qPrintable(it.key()));
        } else {
            qCDebug(lcSelectButton, "style %s: no such property", qPrintable(it.key()));
        }
    }
}

void QVWrongSelectButton::setTitle(const QString &title)
{
    // The font has to be set before sizeToFit(), which measures the title with it.
    titleLabel()->setFont(Label::systemFont(orDefault(m_textFont, kDefaultTextFont)));
    titleLabel()->setLineBreakMode(Label::LineBreakMode::TruncateTail);
    // The qualified call is needed because this class's setTitle hides the base one.
    Button::setTitle(title, StateNormal);
    sizeToFit();
    // An empty title fits in no width at all (the toolkit may answer a negative one).
    const qreal natural = frame().width();
    // With the standard extra width of 20, a title measuring 40 gives a button 60 wide. One
    // measuring 200 is held to 150, giving a width of 170 and margins of 10, which leaves exactly
    // 150 for the text.
    const qreal fitted = qBound<qreal>(0, natural, kMaximumTitleWidth);
    const qreal width = fitted + orDefault(m_textDefaultW, kDefaultTextDefaultW);
    setFrame(QRectF(frame().topLeft(), QSizeF(width, orDefault(m_textHeight, kDefaultTextHeight))));
    // The added width is the title's margin, half at each side: a title cut to the widest button ends
    // its "…" there instead of running into the border. A title that fits is only centred (held to its
    // exact width it would be cut by rounding).
    const qreal margin = fitted < natural ? titleInset() : 0;
    setTitleEdgeInsets({0, margin, 0, margin});
    setCornerRadius(orDefault(m_roundedCorners, kDefaultRoundedCorners));
    setClipsToBounds(true);
    setBorderWidth(kBorderWidth);
    // Giving a selected button a new title therefore deselects it; a caller that wants to keep the
    // state must set it again afterwards.
    setSelected(false);
}

qreal QVWrongSelectButton::titleInset() const
{
    return orDefault(m_textDefaultW, kDefaultTextDefaultW) / 2;
}

void QVWrongSelectButton::setSelected(bool selected)
{
    // Qualified for the same reason as in setTitle(): an unqualified call would come back here
    // without end.
    Control::setSelected(selected);
    // The control reports only real changes; the colours are applied on every call, so a style set
    // since the last call shows too.
    applyStateColors();
}

void QVWrongSelectButton::setSelectedOppositionState()
{
    setSelected(!isSelected());
}

QColor QVWrongSelectButton::effectiveTitleColor(bool selected) const
{
    // The fallback pair is white on the theme colour when selected and mid grey (about 137 of 255)
    // on white when not.
    return selected ? orDefault(m_textSelectedC, QColor(Qt::white))
                    : orDefault(m_textNormalC, QColor::fromRgbF(0.536f, 0.536f, 0.536f));
}

QColor QVWrongSelectButton::effectiveBorderColor(bool selected) const
{
    return selected ? orDefault(m_borderSelectedC, themeColor())
                    : orDefault(m_borderNormalC, QColor::fromRgbF(2.f / 3, 2.f / 3, 2.f / 3));
}

QColor QVWrongSelectButton::effectiveBackgroundColor(bool selected) const
{
    return selected ? orDefault(m_bgSelectedC, themeColor()) : orDefault(m_bgNormalC, QColor(Qt::white));
}

void QVWrongSelectButton::stateDidChange()
{
    // Code that holds the button as a plain control and flips its selection gets the colours as well.
    if (isSelected() != m_appliedSelected)
        applyStateColors();
    Button::stateDidChange();
}

void QVWrongSelectButton::applyStateColors()
{
    const bool selected = isSelected();
    // Recorded before the colour setters run, so a stateDidChange() raised by one of them finds
    // the states equal and does not come back in here.
    m_appliedSelected = selected;
    setTitleColor(effectiveTitleColor(selected), StateNormal);
    setBorderColor(effectiveBorderColor(selected));
    setBackgroundColor(effectiveBackgroundColor(selected));
}
