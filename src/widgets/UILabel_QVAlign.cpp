#include "widgets/UILabel_QVAlign.h"

#include <cmath>

#include <QFontMetricsF>

#include "platform/ui/Label.h"

namespace UILabel_QVAlign {

void alignTop(platform::ui::Label *label)
{
    if (!label || label->numberOfLines() <= 0)
        return;
    const QFontMetricsF metrics(label->font());
    const QString text = label->text();
    // A line's share of a wrapped block is the line spacing (the last line leaves out its leading),
    // so measuring lines with it counts the empty ones exactly.
    const qreal lineHeight = metrics.lineSpacing();
    if (lineHeight <= 0)
        return;
    // The lines the text takes as the label itself wraps it (at most its number of lines).
    const qreal textHeight = label->sizeThatFits(QSizeF(label->frame().width(), 0)).height();
    const int emptyLines = label->numberOfLines() - int(std::lround(textHeight / lineHeight));
    QString padded = text;
    for (int i = 0; i < emptyLines; ++i)
        padded += QStringLiteral("\n ");
    if (padded != text)
        label->setText(padded);
}

} // namespace UILabel_QVAlign
