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
    const qreal boxHeight = lineHeight * label->numberOfLines();
    const bool wrapsAnywhere = label->lineBreakMode() == platform::ui::Label::LineBreakMode::CharWrap;
    const int flags =
        Qt::AlignLeft | Qt::AlignTop | (wrapsAnywhere ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
    const qreal textHeight =
        metrics.boundingRect(QRectF(0, 0, label->frame().width(), boxHeight), flags, text).height();
    const int emptyLines = int(std::floor((boxHeight - textHeight) / lineHeight));
    QString padded = text;
    for (int i = 0; i < emptyLines; ++i)
        padded += QStringLiteral("\n ");
    if (padded != text)
        label->setText(padded);
}

} // namespace UILabel_QVAlign
