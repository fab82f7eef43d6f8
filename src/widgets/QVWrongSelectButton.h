#pragma once

#include <QColor>
#include <QVariantMap>

#include "platform/ui/Button.h"

// A small rounded choice button: it sizes itself to its title, draws a thin border and swaps its title,
// border and background colours with its selected state. Sub-menus are made of these; a screen may also
// use one alone as an on/off switch (setSelectedOppositionState).
//
// Style: every property below may be set one by one or in one step with setValuesForKeysWithDictionary
// (keys are the property names). A colour left unset falls back to the standard look; a size left at 0
// falls back to its standard value. The style takes effect at the next setTitle or setSelected.
class QVWrongSelectButton : public platform::ui::Button
{
    Q_OBJECT

public:
    static constexpr qreal kDefaultRoundedCorners = 4;
    static constexpr qreal kDefaultTextHeight = 26;
    static constexpr qreal kDefaultTextFont = 13;
    static constexpr qreal kDefaultTextDefaultW = 20;
    // The fitted title width is capped here before the extra width is added.
    static constexpr qreal kMaximumTitleWidth = 150;
    static constexpr qreal kBorderWidth = 0.5;

    explicit QVWrongSelectButton(QWidget *parent = nullptr);
    explicit QVWrongSelectButton(const QRectF &frame, QWidget *parent = nullptr);

    QColor bgNormalC() const { return m_bgNormalC; }
    void setBgNormalC(const QColor &color) { m_bgNormalC = color; }
    QColor bgSelectedC() const { return m_bgSelectedC; }
    void setBgSelectedC(const QColor &color) { m_bgSelectedC = color; }
    QColor textNormalC() const { return m_textNormalC; }
    void setTextNormalC(const QColor &color) { m_textNormalC = color; }
    QColor textSelectedC() const { return m_textSelectedC; }
    void setTextSelectedC(const QColor &color) { m_textSelectedC = color; }
    QColor borderNormalC() const { return m_borderNormalC; }
    void setBorderNormalC(const QColor &color) { m_borderNormalC = color; }
    QColor borderSelectedC() const { return m_borderSelectedC; }
    void setBorderSelectedC(const QColor &color) { m_borderSelectedC = color; }
    qreal roundedCorners() const { return m_roundedCorners; }
    void setRoundedCorners(qreal radius) { m_roundedCorners = radius; }
    qreal textHeight() const { return m_textHeight; }
    void setTextHeight(qreal height) { m_textHeight = height; }
    qreal textFont() const { return m_textFont; }
    void setTextFont(qreal pointSize) { m_textFont = pointSize; }
    qreal textDefaultW() const { return m_textDefaultW; }
    void setTextDefaultW(qreal width) { m_textDefaultW = width; }

    // Sets the style properties named by the keys. Colours are QColor values or colour texts ("#20c2db");
    // sizes are numbers. Unknown keys and values of the wrong kind are skipped.
    void setValuesForKeysWithDictionary(const QVariantMap &style);

    // Styles and sizes the button for `title` (normal state) and leaves it not selected. The origin stays.
    void setTitle(const QString &title);
    // The room on either side of the centred title: half the extra width the button adds to it.
    qreal titleInset() const;
    // Sets the selected state and shows that state's colours.
    void setSelected(bool selected);
    void setSelectedOppositionState();

    // The colours of a state with the fallbacks applied.
    QColor effectiveTitleColor(bool selected) const;
    QColor effectiveBorderColor(bool selected) const;
    QColor effectiveBackgroundColor(bool selected) const;

protected:
    void stateDidChange() override;

private:
    void applyStateColors();

    QColor m_bgNormalC;
    QColor m_bgSelectedC;
    QColor m_textNormalC;
    QColor m_textSelectedC;
    QColor m_borderNormalC;
    QColor m_borderSelectedC;
    qreal m_roundedCorners = 0;
    qreal m_textHeight = 0;
    qreal m_textFont = 0;
    qreal m_textDefaultW = 0;
    bool m_appliedSelected = false;
};
