#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include "platform/ui/ShapedLine.h"
#include "platform/ui/TextFallback.h"

namespace platform::ui {

Label::Label(QWidget *parent) : Label(QRectF(), parent) {}

Label::Label(const QRectF &frame, QWidget *parent) : View(frame, parent), m_font(systemFont(17)) {}

namespace {

const QString kTextFamily = QStringLiteral("Noto Sans CJK SC");
const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

// Emoji draw in colour wherever text is drawn, in Qt's own widgets too. These draw in the default family
// ("Sans Serif", a name no font file carries), which Qt resolves through its substitutes before the
// system's fallbacks: so the first substitute becomes the font of all their text. It is the text font;
// the colour emoji font comes after it and is reached only for the characters the text font lacks, the
// emoji. Were the emoji font first, every line of plain text would be set in it (it holds the digits and
// the space) and draw them from its colour bitmaps, each decoded from PNG: a list scrolled ten times
// slower. A family that names a real font keeps it and takes the same two only for what it lacks: Chinese
// from the text font, and in colour the emoji it has no outline of its own for. Done once, as the
// application starts.
void addColourEmojiFallback()
{
    // The icon font draws the app's icons by name, never a character of a text. A start that has the
    // configuration read through the app's own file finds it kept out already.
    if (!fontConfigurationReadThrough())
        keepOutOfTextFallback({QStringLiteral("Material Icons")});
    const QStringList families{kTextFamily, QStringLiteral("Noto Sans"), QStringLiteral("sans-serif"),
                               QStringLiteral("Sans Serif"), QStringLiteral("DejaVu Sans")};
    for (const QString &family : families) {
        const QStringList present = QFont::substitutes(family);
        for (const QString &substitute : {kTextFamily, kColourEmojiFamily})
            if (substitute != family && !present.contains(substitute))
                QFont::insertSubstitution(family, substitute);
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(addColourEmojiFallback)

QFont Label::systemFont(qreal pointSize, bool bold)
{
    // Pixel sizes: one point of the design is one device-independent pixel here. The colour emoji
    // font comes right after the text font, before any font with outline emoji.
    QFont font(QStringList{kTextFamily, kColourEmojiFamily, QStringLiteral("Noto Sans"),
                           QStringLiteral("sans-serif")});
    font.setPixelSize(qMax(1, int(std::lround(pointSize))));
    font.setBold(bold);
    return font;
}

void Label::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

void Label::forgetLayout()
{
    m_fitted.reset();
    m_laidOut.reset();
    m_heldLines.clear();
    m_prepared.reset();
}

void Label::forgetPreparedText()
{
    m_prepared.reset();
    if (m_laidOut)
        m_laidOut->drawing = QImage();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color;
    forgetPreparedText();
    redraw();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    forgetPreparedText();
    redraw();
}

void Label::setPreparedText(const PreparedLabelText &prepared)
{
    m_prepared = prepared;
    // A layout made before the drawing came is made again from it.
    m_laidOut.reset();
    redraw();
}

bool Label::drawsPreparedText() const
{
    return !laidOut().drawing.isNull();
}

LabelTextStyle Label::textStyle(qreal scale) const
{
    return LabelTextStyle{
        m_text, m_font, m_textColor, m_alignment, textRect().size(), m_adjustsFontSize, m_minimumScaleFactor,
        scale};
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = qMax(0, lines);
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

void Label::setMinimumScaleFactor(qreal factor)
{
    m_minimumScaleFactor = qBound<qreal>(0, factor, 1);
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    m_adjustsFontSize = adjusts;
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

void Label::setTextInsets(const EdgeInsets &insets)
{
    m_textInsets = insets;
    forgetLayout();
    redraw();
    Q_EMIT contentChanged();
}

namespace {

// Shrinking to fit stops here: smaller text cannot be read on a phone. A font set smaller on purpose
// keeps its size but does not shrink further.
constexpr int kSmallestShrunkPixelSize = 10;

// Whitespace at the end of a wrapped line stays in the layout but takes no room on screen.
QString withoutTrailingSpaces(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

// The line with an ellipsis after as much of it as fits in `width`, cut between whole characters
// (an emoji or a letter with its marks is never split).
QString endedWithEllipsis(const QString &line, const QFontMetricsF &metrics, qreal width)
{
    const QString ellipsis(QChar(0x2026));
    QString kept = withoutTrailingSpaces(line);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    qsizetype end = kept.size();
    while (end > 0 && metrics.horizontalAdvance(kept.left(end) + ellipsis) > width) {
        graphemes.setPosition(end);
        end = graphemes.toPreviousBoundary();
        if (end < 0)
            end = 0;
    }
    return withoutTrailingSpaces(kept.left(end)) + ellipsis;
}

// The paragraph broken into lines of at most `width`. Lines break where the Unicode line-breaking
// rules allow (so "，" or "）" never starts a line and "（" never ends one), and anywhere only inside a
// word too long for a line.
QStringList wrappedLines(const QString &paragraph, const QFont &font, qreal width)
{
    QStringList lines;
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax<qreal>(1, width));
        const QString text = paragraph.mid(line.textStart(), line.textLength());
        const bool wrapped = line.textStart() + line.textLength() < paragraph.size();
        lines << (wrapped ? withoutTrailingSpaces(text) : text);
    }
    layout.endLayout();
    return lines;
}

bool isOneCharacter(const QString &line)
{
    const QString kept = withoutTrailingSpaces(line);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, kept);
    return !kept.isEmpty() && graphemes.toNextBoundary() == kept.size();
}

// The lines of wrappedLines, unless their last holds one character alone ("科学小实" over "验"): then
// it takes one or more characters from the lines above, laid out narrower point by point until the
// last line holds more, as long as that needs no further line.
QStringList withoutLoneLastCharacter(const QString &paragraph, const QFont &font, qreal width,
                                     const QStringList &lines)
{
    if (lines.size() < 2 || !isOneCharacter(lines.last()))
        return lines;
    for (qreal narrower = std::floor(width) - 1; narrower >= 1; --narrower) {
        const QStringList tried = wrappedLines(paragraph, font, narrower);
        if (tried.size() > lines.size())
            break;
        if (!isOneCharacter(tried.last()))
            return tried;
    }
    return lines;
}
} // namespace

namespace {
// Lines a label keeps shaped: its text, the line cut to fit and a few wrapped lines. A label of more lines
// measures and draws the others through the shared kept lines.
constexpr size_t kHeldLinesPerLabel = 8;
} // namespace

ShapedLine::Held Label::heldLine(const QString &line, const QFont &font) const
{
    for (const HeldLine &held : m_heldLines)
        if (held.text == line && held.font == font)
            return held.line;
    if (m_heldLines.size() >= kHeldLinesPerLabel)
        return nullptr;
    m_heldLines.push_back(HeldLine{line, font, ShapedLine::shape(line, font)});
    return m_heldLines.back().line;
}

bool Label::holdsLine(const QString &line, const QFont &font) const
{
    return std::any_of(m_heldLines.cbegin(), m_heldLines.cend(),
                       [&](const HeldLine &held) { return held.text == line && held.font == font; });
}

namespace {

// Whether the line's characters, each as wide as it is alone, add up to more than `width`: a guess, without
// shaping, at whether the line must be cut. Chinese, Japanese and Korean characters and the full-width forms
// are taken as one em, as the text font draws them; text with surrogate pairs (emoji) is not guessed at.
bool looksWiderThan(const QString &line, const QFont &font, const QFontMetricsF &metrics, qreal width)
{
    const qreal em = font.pixelSize();
    qreal total = 0;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (c.isSurrogate())
            return false;
        const bool wide = (u >= 0x2e80 && u <= 0x9fff) || (u >= 0xac00 && u <= 0xd7a3) ||
                          (u >= 0xf900 && u <= 0xfaff) || (u >= 0xff01 && u <= 0xff60);
        total += wide && em > 0 ? em : metrics.horizontalAdvance(c);
        if (total > width)
            return true;
    }
    return false;
}

} // namespace

QString Label::fittedLine(const QString &line, const QFont &font, qreal width, Qt::TextElideMode elide) const
{
    const QFontMetricsF metrics(font);
    // Qt's elision measures the line as it cuts it and gives back a line that fits as it is. A line this
    // label has not shaped yet, and that looks too wide, goes to it at once: a row's title about to be cut
    // is then shaped to be cut and, cut, to be drawn, but not a third time whole only to be measured. The
    // answer is the same either way; the guess only picks the cheaper way. Qt measures the spaces at the
    // end of a line, which take no room here, and keeps alternatives apart with U+009C: such lines are
    // measured first.
    const bool plain = !line.isEmpty() && !line.back().isSpace() && !line.contains(QChar(0x9c));
    if (plain && !holdsLine(line, font) && looksWiderThan(line, font, metrics, width))
        return metrics.elidedText(line, elide, width);
    if (lineAdvance(withoutTrailingSpaces(line), font) > width)
        return metrics.elidedText(line, elide, width);
    return line;
}

qreal Label::lineAdvance(const QString &line, const QFont &font) const
{
    if (const ShapedLine::Held held = heldLine(line, font))
        return ShapedLine::advance(held, line, font);
    return ShapedLine::advance(line, font);
}

QStringList Label::layoutLines(const QFont &font, qreal width, int maxLines) const
{
    QStringList lines;
    if (m_text.isEmpty())
        return lines;
    const QFontMetricsF metrics(font);
    const bool wraps = m_lineBreakMode == LineBreakMode::WordWrap ||
                       m_lineBreakMode == LineBreakMode::CharWrap || maxLines != 1;
    const QStringList paragraphs = m_text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!wraps) {
            lines << paragraph;
            continue;
        }
        QStringList wrapped = wrappedLines(paragraph, font, width);
        // Only a paragraph shown whole is evened out: one cut short keeps the most text it can show.
        if (maxLines <= 0 || lines.size() + wrapped.size() <= maxLines)
            wrapped = withoutLoneLastCharacter(paragraph, font, width, wrapped);
        lines << wrapped;
        if (paragraph.isEmpty())
            lines << QString();
    }
    Qt::TextElideMode elide = Qt::ElideRight;
    if (m_lineBreakMode == LineBreakMode::TruncateHead)
        elide = Qt::ElideLeft;
    else if (m_lineBreakMode == LineBreakMode::TruncateMiddle)
        elide = Qt::ElideMiddle;
    else if (m_lineBreakMode == LineBreakMode::Clip)
        elide = Qt::ElideNone;
    if (maxLines > 0 && lines.size() > maxLines) {
        // What does not fit is left out, and only the last line shown says so, with an ellipsis.
        lines = lines.mid(0, maxLines);
        if (elide != Qt::ElideNone)
            lines.last() = endedWithEllipsis(lines.last(), metrics, width);
        return lines;
    }
    // Every line fits, except a line that does not wrap: that one is shortened where it is too wide.
    if (elide != Qt::ElideNone)
        for (QString &line : lines)
            line = fittedLine(line, font, width, elide);
    return lines;
}

std::optional<Label::LaidOut> Label::preparedLayout(const QSizeF &area) const
{
    if (!m_prepared)
        return std::nullopt;
    // Only a text set whole on one line is drawn ahead; a drawing of other settings is of no use here.
    const bool oneLine = m_numberOfLines == 1 && m_lineBreakMode != LineBreakMode::WordWrap &&
                         m_lineBreakMode != LineBreakMode::CharWrap;
    if (!oneLine)
        return std::nullopt;
    const LabelTextDrawing &drawing = m_prepared->get();
    if (drawing.image.isNull() || drawing.style != textStyle(drawing.style.scale))
        return std::nullopt;
    QFont font = m_font;
    font.setPixelSize(drawing.pixelSize);
    return LaidOut{area, font, {m_text}, drawing.lineSpacing, drawing.image};
}

qreal Label::lineSpacingOf(const LaidOut &laid)
{
    return laid.lineSpacing > 0 ? laid.lineSpacing : QFontMetricsF(laid.font).lineSpacing();
}

const Label::LaidOut &Label::laidOut() const
{
    const QSizeF area = textRect().size();
    if (m_laidOut && m_laidOut->area == area)
        return *m_laidOut;
    if (std::optional<LaidOut> prepared = preparedLayout(area)) {
        m_laidOut = std::move(prepared);
        return *m_laidOut;
    }
    LaidOut laid{area, fittedFont(), {}, 0, QImage()};
    int maxLines = m_numberOfLines;
    if (maxLines == 0) {
        // As many lines as the height holds.
        const qreal lineHeight = QFontMetricsF(laid.font).lineSpacing();
        maxLines = lineHeight > 0 ? qMax(1, int(area.height() / lineHeight)) : 1;
    }
    laid.lines = layoutLines(laid.font, area.width(), maxLines);
    m_laidOut = std::move(laid);
    return *m_laidOut;
}

QStringList Label::displayedLines() const
{
    return laidOut().lines;
}

QFont Label::displayedFont() const
{
    return laidOut().font;
}

QFont Label::fittedFont() const
{
    if (!(m_adjustsFontSize || m_minimumScaleFactor > 0) || m_numberOfLines != 1 || m_text.isEmpty())
        return m_font;
    const int size = shrunkPixelSize(m_text, m_font, textRect().width(), m_minimumScaleFactor);
    QFont font = m_font;
    font.setPixelSize(size);
    return font;
}

int Label::shrunkPixelSize(const QString &text, const QFont &font, qreal width, qreal minimumScaleFactor)
{
    QFont sized = font;
    const int full = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF());
    // Rounded up: a size under the minimum scale is smaller than the screen allowed (the small
    // allowance keeps a smallest size given as a share of the font, 14/25 of 25 px, at 14).
    const qreal scale = minimumScaleFactor > 0 ? minimumScaleFactor : 0.5;
    const int scaled = int(std::ceil(full * scale - 1e-6));
    const int smallest = qMax(qMin(full, kSmallestShrunkPixelSize), scaled);
    for (int size = full; size >= smallest; --size) {
        sized.setPixelSize(size);
        if (ShapedLine::advance(text, sized) <= width)
            return size;
    }
    // Too wide even at the smallest size: it stands there and its line ends with an ellipsis.
    return smallest;
}

QSizeF Label::sizeThatFits(const QSizeF &size) const
{
    if (m_fitted && m_fitted->first == size.width())
        return m_fitted->second;
    const QFontMetricsF metrics(m_font);
    const qreal maxWidth = size.width() > 0 ? qMax<qreal>(1, size.width() - m_textInsets.horizontal()) : 1e6;
    const QStringList lines = layoutLines(m_font, maxWidth, m_numberOfLines);
    qreal widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, lineAdvance(line, m_font));
    const qreal height = lines.isEmpty() ? 0 : lines.size() * metrics.lineSpacing();
    const QSizeF fitting(std::ceil(qMin(widest, maxWidth) + m_textInsets.horizontal()),
                         std::ceil(height + m_textInsets.vertical()));
    m_fitted = std::make_pair(size.width(), fitting);
    return fitting;
}

void Label::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (laidOut().lines.isEmpty())
        return;
    QPainter painter(this);
    drawText(painter);
}

void Label::drawPicture(QPainter &painter)
{
    // The background as the view draws it, then the text with the settings it had before.
    painter.save();
    View::drawPicture(painter);
    painter.restore();
    drawText(painter);
}

bool Label::drawsInsideBounds() const
{
    // The background and the border stay inside. The lines are set in the text rectangle, centred, each a
    // line spacing high with the glyphs within it; a line wider than the rectangle is cut to it where it is
    // drawn. So the text stays inside while its lines are no taller than that rectangle and it lies in
    // the label.
    const QRectF area = textRect();
    if (!QRectF(rect()).contains(area))
        return false;
    const LaidOut &laid = laidOut();
    return laid.lines.isEmpty() || laid.lines.size() * lineSpacingOf(laid) <= area.height();
}

namespace {

// Whether an image of device pixel ratio `ratio`, drawn at `at`, lands one to one on whole device
// pixels: only then are its pixels the ones the painter would draw itself.
bool landsOnWholePixels(const QPainter &painter, const QPointF &at, qreal ratio)
{
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || !qFuzzyCompare(transform.m11(), ratio) ||
        !qFuzzyCompare(transform.m22(), ratio))
        return false;
    const QPointF device = transform.map(at);
    constexpr qreal kWhole = 1e-6;
    return std::abs(device.x() - std::round(device.x())) < kWhole &&
           std::abs(device.y() - std::round(device.y())) < kWhole;
}

} // namespace

void Label::drawText(QPainter &painter) const
{
    const LaidOut &laid = laidOut();
    const QStringList lines = laid.lines;
    if (lines.isEmpty())
        return;
    const QPointF origin = textRect().topLeft();
    if (!laid.drawing.isNull() && landsOnWholePixels(painter, origin, laid.drawing.devicePixelRatio())) {
        painter.drawImage(origin, laid.drawing);
        return;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = laid.font;
    painter.setFont(font);
    painter.setPen(m_textColor);
    const qreal lineHeight = lineSpacingOf(laid);
    const qreal total = lines.size() * lineHeight;
    const QRectF area = textRect();
    qreal y = area.y() + (area.height() - total) / 2;
    for (const QString &line : lines) {
        const QRectF lineRect(area.x(), y, area.width(), lineHeight);
        // Shaped in the painter's font, which the painter resolves against the widget's own.
        if (const ShapedLine::Held held = heldLine(line, painter.font()))
            ShapedLine::draw(painter, lineRect, m_alignment, line, held);
        else
            ShapedLine::draw(painter, lineRect, m_alignment, line);
        y += lineHeight;
    }
}

} // namespace platform::ui
