#include "LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>

#include "platform/ui/AttributedLabel.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace gallery {
namespace {

using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;
using platform::ui::WebView;

// How far text may stray past a label's edge before it counts as cut: glyph outlines are measured in
// whole pixels, and antialiasing softens the last one.
constexpr qreal kInkTolerance = 1.5;
// Overlaps smaller than this on either side are rounding, not a fault.
constexpr qreal kOverlapTolerance = 1.5;
// How thick a view may be and still be a line, and how far from a table's separator a row's own line
// may lie and still read as a second line at the same edge.
constexpr qreal kLineThickness = 2;
constexpr qreal kSeparatorReach = 2;
// How far apart two lines may lie and still read as a double line when only empty room is between them,
// and how short a filled view may be and still be a line rather than a mark.
constexpr qreal kDoubleRuleGap = 12;
constexpr qreal kShortestRule = 20;
// How close text may come to the edge of its box, and how far a fill's colour must lie from what is
// behind it (summed over red, green and blue) to show an edge.
constexpr qreal kEdgeRoom = 1;
constexpr int kEdgeContrast = 24;
// How deep under the widget they share two overlapping widgets may lie and still count as neighbours.
// Deeper pairs belong to layers stacked on purpose (a pop-up over a screen, a bar over a list).
constexpr int kNeighbourDepth = 2;
constexpr QChar kEllipsis(0x2026);

// One shown widget of the walk, in the order the window paints them (a later one is drawn on top).
struct Node
{
    QWidget *widget = nullptr;
    int parent = -1;
    // One past the last descendant: the subtree is [index, end).
    int end = 0;
    int depth = 0;
    // In the window's coordinates: the widget's own rectangle, what of it shows, and what of it stays
    // inside its ancestors without counting the window's edge.
    QRectF rect;
    QRectF visible;
    QRectF inner;
    // What it paints over everything under it (an opaque background), and its text's ink; both in the
    // window's coordinates and cut to what shows.
    QRectF opaque;
    QList<QRectF> ink;
    // All of its text's ink, uncut, in the window's coordinates, kept sideways within the advance of
    // its lines: the font's tight box of a line that mixes Chinese with Latin runs past where the
    // glyphs end.
    QRectF fullInk;
    bool scrolls = false;
};

QString className(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

// The toolkit's own classes say little about where a widget is; the app's screen and cell classes do.
bool isToolkitClass(const QWidget *widget)
{
    const QString name = QString::fromLatin1(widget->metaObject()->className());
    if (name.contains(QLatin1String("::")))
        return true;
    return name.size() > 1 && name.at(0) == QLatin1Char('Q') && name.at(1).isUpper() &&
           name.at(1) != QLatin1Char('V');
}

QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const Label *>(widget))
        return label->text();
    if (const auto *label = qobject_cast<const platform::ui::AttributedLabel *>(widget))
        return label->text();
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    return QString();
}

QString describe(const QWidget *widget)
{
    QString self = className(widget);
    if (!widget->objectName().isEmpty())
        self += QLatin1Char('#') + widget->objectName();
    const QString text = shownText(widget).simplified();
    if (!text.isEmpty())
        self += QStringLiteral(" \"%1\"").arg(text.size() > 14 ? text.left(14) + kEllipsis : text);
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (!isToolkitClass(above))
            return className(above) + QStringLiteral(" > ") + self;
    }
    return self;
}

int pixelSizeOf(const QFont &font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// Where a label draws its lines, in the label's points: stacked one line spacing apart and centred as a
// block, each placed by the label's alignment. For each line, the box its advance spans across the
// baseline's height band, and its ink (the glyphs' outlines, which may lie a pixel outside the advance).
struct DrawnLine
{
    QRectF advance;
    QRectF ink;
};

QList<DrawnLine> drawnLines(const Label *label)
{
    QList<DrawnLine> drawn;
    const QStringList lines = label->displayedLines();
    const QFontMetricsF metrics(label->displayedFont());
    const qreal spacing = metrics.lineSpacing();
    const QRectF area = label->textRect();
    qreal top = area.y() + (area.height() - lines.size() * spacing) / 2;
    for (const QString &line : lines) {
        // Leading spaces draw nothing: a mark may sit in the room they leave. The font's tight box
        // always reaches back to where the text starts, so it is measured from the first character.
        qsizetype firstDrawn = 0;
        while (firstDrawn < line.size() && line.at(firstDrawn).isSpace())
            ++firstDrawn;
        const QRectF tight = metrics.tightBoundingRect(line.mid(firstDrawn));
        if (!tight.isEmpty()) {
            const qreal advance = metrics.horizontalAdvance(line);
            qreal x = area.x();
            if (label->textAlignment() & Qt::AlignRight)
                x = area.right() - advance;
            else if (label->textAlignment() & Qt::AlignHCenter)
                x = area.x() + (area.width() - advance) / 2;
            const qreal baseline = top + (spacing - metrics.height()) / 2 + metrics.ascent();
            const QRectF ink =
                tight.translated(x + metrics.horizontalAdvance(line.left(firstDrawn)), baseline);
            drawn << DrawnLine{QRectF(x, ink.top(), advance, ink.height()), ink};
        }
        top += spacing;
    }
    return drawn;
}

QRectF unite(const QList<QRectF> &rects)
{
    QRectF all;
    for (const QRectF &rect : rects)
        all = all.united(rect);
    return all;
}

bool overlapsClearly(const QRectF &a, const QRectF &b)
{
    const QRectF both = a.intersected(b);
    return both.width() > kOverlapTolerance && both.height() > kOverlapTolerance;
}

// A widget's own picture that hides what lies under it: an opaque background, or the opaque pixels of
// an image view's picture. In the widget's points.
QRectF opaqueArea(const QWidget *widget)
{
    if (const auto *image = qobject_cast<const ImageView *>(widget)) {
        const QImage shown = image->displayedImage();
        if (!shown.isNull()) {
            // The box of the pixels that are not transparent, scaled to where the picture is drawn.
            int left = shown.width(), top = shown.height(), right = -1, bottom = -1;
            const QImage argb = shown.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y) {
                const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
                for (int x = 0; x < argb.width(); ++x) {
                    if (qAlpha(row[x]) > 64) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            if (right >= 0) {
                const QRectF drawn = image->displayedImageRect();
                const qreal sx = drawn.width() / shown.width();
                const qreal sy = drawn.height() / shown.height();
                return QRectF(drawn.x() + left * sx, drawn.y() + top * sy, (right - left + 1) * sx,
                              (bottom - top + 1) * sy)
                    .intersected(QRectF(QPointF(), image->size()));
            }
        }
    }
    if (const auto *view = qobject_cast<const View *>(widget)) {
        if (view->backgroundColor().alpha() == 255)
            return QRectF(QPointF(), view->size());
    }
    return QRectF();
}

bool isScrolling(const QWidget *widget)
{
    return qobject_cast<const platform::ui::ScrollView *>(widget) ||
           qobject_cast<const QAbstractScrollArea *>(widget);
}

class Walk
{
public:
    Walk(QWidget *window, const QList<QImage> &brokenImages)
        : m_window(window), m_bounds(QPointF(), window->size()), m_brokenImages(brokenImages)
    {
    }

    QList<LayoutFinding> run(int webLimitMSecs)
    {
        Node root;
        root.widget = m_window;
        root.rect = root.visible = root.inner = m_bounds;
        m_nodes.push_back(root);
        for (QObject *child : m_window->children())
            if (auto *widget = qobject_cast<QWidget *>(child))
                visit(widget, 0, 1.0);
        m_nodes[0].end = int(m_nodes.size());

        for (int index = 1; index < int(m_nodes.size()); ++index) {
            const Node &node = m_nodes[size_t(index)];
            if (isHidden(index))
                continue;
            checkText(index);
            checkOutside(index);
            checkCutOff(index);
            checkListEndCut(node);
            checkCovered(index);
            checkScrollBar(node);
            checkImage(node);
            checkRoundEdge(index);
            checkTextInBox(index);
        }
        checkStackedRules();
        checkRulesUnderIndex();
        checkWebPages(webLimitMSecs);
        return m_findings;
    }

private:
    void visit(QWidget *widget, int parent, qreal alpha)
    {
        // A view its superview draws is hidden to Qt but shows wherever the superview does.
        if ((widget->isHidden() && !View::isDrawnBySuperview(widget)) || widget->isWindow())
            return;
        if (const auto *view = qobject_cast<const View *>(widget))
            alpha *= view->alpha();
        if (alpha < 0.01)
            return;
        const Node &above = m_nodes[size_t(parent)];
        Node node;
        node.widget = widget;
        node.parent = parent;
        node.depth = above.depth + 1;
        node.rect = QRectF(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
        node.visible = node.rect.intersected(above.visible);
        node.inner = parent == 0 ? node.rect : node.rect.intersected(above.inner);
        node.scrolls = isScrolling(widget);
        if (node.visible.isEmpty())
            return;
        const QPointF origin = node.rect.topLeft();
        if (alpha > 0.99) {
            const QRectF opaque = opaqueArea(widget);
            if (!opaque.isEmpty())
                node.opaque = opaque.translated(origin).intersected(node.visible);
        }
        if (const auto *label = qobject_cast<const Label *>(widget)) {
            if (!label->text().isEmpty()) {
                for (const DrawnLine &line : drawnLines(label)) {
                    const QRectF &ink = line.ink;
                    const qreal left = std::max(ink.left(), line.advance.left());
                    const qreal right = std::min(ink.right(), line.advance.right());
                    node.fullInk = node.fullInk.united(
                        QRectF(left, ink.top(), std::max<qreal>(0, right - left), ink.height())
                            .translated(origin));
                    const QRectF shown = ink.translated(origin).intersected(node.visible);
                    if (!shown.isEmpty())
                        node.ink << shown;
                }
            }
        }
        const int index = int(m_nodes.size());
        m_nodes.push_back(node);
        for (QObject *child : widget->children())
            if (auto *sub = qobject_cast<QWidget *>(child))
                visit(sub, index, alpha);
        m_nodes[size_t(index)].end = int(m_nodes.size());
    }

    bool isAncestor(int ancestor, int index) const
    {
        return ancestor <= index && index < m_nodes[size_t(ancestor)].end;
    }

    // Whether something opaque drawn later hides `area` wholly.
    bool isHiddenBehind(int index, const QRectF &area) const
    {
        for (int later = m_nodes[size_t(index)].end; later < int(m_nodes.size()); ++later) {
            const QRectF &opaque = m_nodes[size_t(later)].opaque;
            if (!opaque.isEmpty() && opaque.contains(area))
                return true;
        }
        return false;
    }

    bool isHidden(int index) const
    {
        const Node &node = m_nodes[size_t(index)];
        return isHiddenBehind(index, node.ink.isEmpty() ? node.visible : unite(node.ink));
    }

    void report(const QWidget *widget, const QString &what, const QString &detail)
    {
        m_findings << LayoutFinding{describe(widget), what, detail};
    }

    void checkText(int index)
    {
        const Node &node = m_nodes[size_t(index)];
        QWidget *widget = node.widget;
        if (shownText(widget).isEmpty())
            return;
        int pixels = pixelSizeOf(widget->font());
        if (const auto *label = qobject_cast<const Label *>(widget)) {
            pixels = pixelSizeOf(label->displayedFont());
            if (const auto *styled = qobject_cast<const platform::ui::StyledLabel *>(widget)) {
                for (const auto &range : styled->styledRanges())
                    if (range.pixelSize > 0)
                        pixels = std::min(pixels, int(range.pixelSize));
            }
            checkLabel(label);
        } else if (const auto *label = qobject_cast<const platform::ui::AttributedLabel *>(widget)) {
            pixels = pixelSizeOf(label->font());
        }
        if (pixels < LayoutCheck::kSmallestFontPixels)
            report(widget, finding::kSmallFont, QStringLiteral("%1 px").arg(pixels));
    }

    void checkLabel(const Label *label)
    {
        QRectF ink, advance;
        for (const DrawnLine &line : drawnLines(label)) {
            ink = ink.united(line.ink);
            advance = advance.united(line.advance);
        }
        const qreal width = label->width();
        const qreal height = label->height();
        const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
        if (ink.top() < -kInkTolerance || ink.bottom() > height + kInkTolerance) {
            report(label, finding::kClippedText,
                   QStringLiteral("%1 line(s) drawn from y %2 to %3 in a %4 label")
                       .arg(label->displayedLines().size())
                       .arg(ink.top(), 0, 'f', 1)
                       .arg(ink.bottom(), 0, 'f', 1)
                       .arg(size));
        } else if (advance.left() < -kInkTolerance || advance.right() > width + kInkTolerance) {
            report(label, finding::kClippedText,
                   QStringLiteral("text drawn from x %1 to %2 in a %3 label")
                       .arg(advance.left(), 0, 'f', 1)
                       .arg(advance.right(), 0, 'f', 1)
                       .arg(size));
        }
        using Mode = Label::LineBreakMode;
        const Mode mode = label->lineBreakMode();
        if (mode == Mode::WordWrap || mode == Mode::CharWrap || mode == Mode::Clip) {
            const qsizetype asked = label->text().count(kEllipsis);
            if (label->displayedLines().join(QString()).count(kEllipsis) > asked)
                report(label, finding::kElidedText,
                       QStringLiteral("an ellipsis in a label that wraps or clips"));
        }
    }

    // A line the screen draws: a thin filled view, or the separator a table draws at a row's foot (no
    // widget of its own; named after its row).
    struct DrawnRule
    {
        QRectF rect;
        int node = -1;
        bool separator = false;
    };

    QList<DrawnRule> drawnRules() const
    {
        QList<DrawnRule> rules;
        for (int index = 1; index < int(m_nodes.size()); ++index) {
            const Node &node = m_nodes[size_t(index)];
            if (const auto *cell = qobject_cast<const platform::ui::TableViewCell *>(node.widget)) {
                for (const QRectF &drawn : {cell->separatorRect(), cell->topSeparatorRect()}) {
                    const QRectF separator = drawn.translated(node.rect.topLeft()).intersected(node.visible);
                    if (!separator.isEmpty() && !isHiddenBehind(index, separator))
                        rules << DrawnRule{separator, index, true};
                }
            }
            const auto *line = qobject_cast<const View *>(node.widget);
            if (!line || line->backgroundColor().alpha() == 0 || !node.ink.isEmpty() ||
                node.visible.height() > kLineThickness || node.visible.width() < kShortestRule ||
                node.end > index + 1 || isHidden(index))
                continue;
            rules << DrawnRule{node.visible, index, false};
        }
        return rules;
    }

    // Whether anything a reader looks at lies in `strip`: text, a picture, a control.
    bool holdsContent(const QRectF &strip) const
    {
        for (int index = 1; index < int(m_nodes.size()); ++index) {
            const Node &node = m_nodes[size_t(index)];
            if (!node.visible.intersects(strip))
                continue;
            if (std::any_of(node.ink.begin(), node.ink.end(),
                            [&](const QRectF &ink) { return ink.intersects(strip); }))
                return true;
            const auto *image = qobject_cast<const ImageView *>(node.widget);
            if ((image && !image->displayedImage().isNull()) ||
                qobject_cast<const QAbstractButton *>(node.widget) ||
                qobject_cast<const QLineEdit *>(node.widget))
                return true;
        }
        return false;
    }

    // The colour that shows over `area`: the fill of the last opaque view drawn over all of it.
    QColor fillAt(const QRectF &area) const
    {
        for (int index = int(m_nodes.size()) - 1; index > 0; --index) {
            const Node &node = m_nodes[size_t(index)];
            if (node.opaque.isEmpty() || !node.opaque.contains(area))
                continue;
            const auto *view = qobject_cast<const View *>(node.widget);
            if (qobject_cast<const ImageView *>(node.widget) || !view)
                return QColor();
            return view->backgroundColor();
        }
        return QColor(Qt::white);
    }

    const QWidget *tableOf(int index) const
    {
        const QWidget *table = m_nodes[size_t(index)].widget;
        while (table && !qobject_cast<const platform::ui::TableView *>(table))
            table = table->parentWidget();
        return table;
    }

    // Whether `lower` is a line closing the card a list stands in, right at the list's foot, and `upper`
    // the separator under the list's last row, with the rest of the list empty between them: a list
    // shorter than its card shows two lines round the empty room, however tall, where one would end it.
    // A list across the screen that ends above a bar only leaves the rest of the screen empty.
    bool closesTheRestOfAList(const DrawnRule &upper, const DrawnRule &lower) const
    {
        if (!upper.separator || lower.separator)
            return false;
        int table = m_nodes[size_t(upper.node)].parent;
        while (table > 0 && !qobject_cast<const platform::ui::TableView *>(m_nodes[size_t(table)].widget))
            table = m_nodes[size_t(table)].parent;
        if (table <= 0 || isAncestor(table, lower.node) ||
            m_nodes[size_t(table)].visible.width() >= m_bounds.width() - kSeparatorReach)
            return false;
        const qreal foot = m_nodes[size_t(table)].visible.bottom();
        return std::abs(lower.rect.center().y() - foot) <= kSeparatorReach;
    }

    // Whether the line at `index` lies in a layer over the whole window drawn after the line at `other`
    // (a pop-up with its dimming): the two lie on different sheets.
    bool inLayerOver(int index, int other) const
    {
        for (int at = m_nodes[size_t(index)].parent; at > 0 && !isAncestor(at, other);
             at = m_nodes[size_t(at)].parent) {
            const QRectF &rect = m_nodes[size_t(at)].rect;
            if (at > other && rect.width() >= m_bounds.width() - 1 && rect.height() >= m_bounds.height() - 1)
                return true;
        }
        return false;
    }

    // Whether the line at `index` moves with content scrolled away from its start: where it passes
    // under a fixed line is a moment of the scroll, not the layout.
    bool inScrolledContent(int index) const
    {
        for (int at = m_nodes[size_t(index)].parent; at > 0; at = m_nodes[size_t(at)].parent) {
            const auto *scroll = qobject_cast<const platform::ui::ScrollView *>(m_nodes[size_t(at)].widget);
            if (scroll && scroll->contentOffset().y() > scroll->minimumContentOffset().y() + kSeparatorReach)
                return true;
        }
        return false;
    }

    // Two lines one above the other across the same stretch, touching or with an empty strip between
    // them: a row's own line on its table's separator, a header's line under the bar's, the lines
    // round a band that holds nothing. Each pair of the same two kinds of line is named once.
    void checkStackedRules()
    {
        const QList<DrawnRule> rules = drawnRules();
        QSet<QString> named;
        for (qsizetype a = 0; a < rules.size(); ++a) {
            for (qsizetype b = a + 1; b < rules.size(); ++b) {
                const DrawnRule &upper = rules[a].rect.top() <= rules[b].rect.top() ? rules[a] : rules[b];
                const DrawnRule &lower = &upper == &rules[a] ? rules[b] : rules[a];
                const qreal left = std::max(upper.rect.left(), lower.rect.left());
                const qreal right = std::min(upper.rect.right(), lower.rect.right());
                const qreal shorter = std::min(upper.rect.width(), lower.rect.width());
                if (right - left < shorter / 2)
                    continue;
                const qreal gap = lower.rect.top() - upper.rect.bottom();
                // A line drawn over another (a selected tab's mark on the bar's base line) shows as one.
                if ((gap > kDoubleRuleGap && !closesTheRestOfAList(upper, lower)) ||
                    gap < -kOverlapTolerance / 2)
                    continue;
                if (gap > kSeparatorReach) {
                    const QRectF strip(left, upper.rect.bottom(), right - left, gap);
                    if (holdsContent(strip))
                        continue;
                    // A strip of a fill of its own between the lines is a band set apart (a grouped
                    // page's gap), not a second line round nothing.
                    const QColor inside = fillAt(strip);
                    if (inside != fillAt(QRectF(left, upper.rect.top() - 1, right - left, 1)) &&
                        inside != fillAt(QRectF(left, lower.rect.bottom(), right - left, 1)))
                        continue;
                }
                // A grouped table frames each group with its own lines, a gap apart: the design.
                if (upper.separator && lower.separator && gap > kSeparatorReach &&
                    tableOf(upper.node) == tableOf(lower.node))
                    continue;
                if (inLayerOver(upper.node, lower.node) || inLayerOver(lower.node, upper.node) ||
                    inScrolledContent(upper.node) || inScrolledContent(lower.node))
                    continue;
                // The line a widget draws is named; of two, the lower one, laid on the first.
                const DrawnRule &named_ = lower.separator && !upper.separator ? upper : lower;
                const DrawnRule &other = &named_ == &lower ? upper : lower;
                const QString otherName = describe(m_nodes[size_t(other.node)].widget) +
                                          (other.separator ? QStringLiteral(" separator") : QString());
                const QString key = describe(m_nodes[size_t(named_.node)].widget) +
                                    (named_.separator ? QStringLiteral(" separator") : QString()) +
                                    QLatin1Char('|') + otherName;
                if (named.contains(key))
                    continue;
                named.insert(key);
                report(m_nodes[size_t(named_.node)].widget, finding::kDoubleSeparator,
                       QStringLiteral("a line from y %1 to %2 and %3 from y %4 to %5, %6 apart")
                           .arg(named_.rect.top(), 0, 'f', 1)
                           .arg(named_.rect.bottom(), 0, 'f', 1)
                           .arg(otherName)
                           .arg(other.rect.top(), 0, 'f', 1)
                           .arg(other.rect.bottom(), 0, 'f', 1)
                           .arg(std::max<qreal>(0, gap), 0, 'f', 1));
            }
        }
    }

    // Whether the node at `index` is a table's row or lies in one (not in a header or a footer).
    bool inRow(int index) const
    {
        for (const QWidget *widget = m_nodes[size_t(index)].widget; widget; widget = widget->parentWidget())
            if (qobject_cast<const platform::ui::TableViewCell *>(widget))
                return true;
        return false;
    }

    // The column of a table's section index is the index's own: a row's line, drawn by the table or by
    // the row, that runs on into it strikes through the letters. Named once per kind of line.
    void checkRulesUnderIndex()
    {
        QSet<QString> named;
        for (const DrawnRule &rule : drawnRules()) {
            const auto *table = qobject_cast<const platform::ui::TableView *>(tableOf(rule.node));
            if (!table || table->sectionIndexTitles().isEmpty() || !inRow(rule.node))
                continue;
            const qreal indexLeft =
                table->mapTo(m_window, QPoint(0, 0)).x() + table->sectionIndexFrame().left();
            if (rule.rect.right() <= indexLeft + kOverlapTolerance)
                continue;
            const QWidget *widget = m_nodes[size_t(rule.node)].widget;
            const QString key =
                describe(widget) + (rule.separator ? QStringLiteral(" separator") : QString());
            if (named.contains(key))
                continue;
            named.insert(key);
            report(widget, finding::kLineUnderIndex,
                   QStringLiteral("%1 at y %2 runs to x %3, under the index from x %4")
                       .arg(rule.separator ? QStringLiteral("the separator") : QStringLiteral("a line"))
                       .arg(rule.rect.top(), 0, 'f', 1)
                       .arg(rule.rect.right(), 0, 'f', 1)
                       .arg(indexLeft, 0, 'f', 1));
        }
    }

    // Whether a picture shown by the node at `index` or one inside it reaches one of the node's corners,
    // where a round edge cuts it.
    bool pictureInACorner(int index) const
    {
        const QRectF box = m_nodes[size_t(index)].rect.adjusted(1, 1, -1, -1);
        const QPointF corners[] = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
        for (int inside = index; inside < m_nodes[size_t(index)].end; ++inside) {
            const Node &node = m_nodes[size_t(inside)];
            const auto *image = qobject_cast<const ImageView *>(node.widget);
            if (!image || image->displayedImage().isNull())
                continue;
            const QRectF picture =
                image->displayedImageRect().translated(node.rect.topLeft()).intersected(node.visible);
            if (std::any_of(std::begin(corners), std::end(corners),
                            [&](const QPointF &corner) { return picture.contains(corner); }))
                return true;
        }
        return false;
    }

    // A round photo cut by a widget mask: the mask has no soft pixels, so the round edge steps. What
    // keeps the mask is named: widgets inside the view that it cannot paint itself (a field, a label).
    void checkRoundEdge(int index)
    {
        const Node &node = m_nodes[size_t(index)];
        const auto *view = qobject_cast<const View *>(node.widget);
        if (!view || view->cornerRadius() <= 0)
            return;
        const QRegion mask = view->mask();
        if (mask.isEmpty() || mask.rectCount() <= 1 || !pictureInACorner(index))
            return;
        QStringList keepers;
        for (QObject *child : view->children())
            if (auto *sub = qobject_cast<QWidget *>(child); sub && !sub->isHidden())
                keepers << className(sub);
        report(node.widget, finding::kRoughRoundEdge,
               QStringLiteral("corner radius %1 cut by a mask, kept by %2")
                   .arg(view->cornerRadius())
                   .arg(keepers.isEmpty() ? QStringLiteral("nothing") : keepers.join(QStringLiteral(", "))));
    }

    // Whether the view at `index` shows an edge: a border, or a fill that stands out from what lies
    // behind it.
    bool showsEdge(int index) const
    {
        const auto *view = qobject_cast<const View *>(m_nodes[size_t(index)].widget);
        if (!view)
            return false;
        if (view->borderWidth() > 0 && view->borderColor().alpha() > 0)
            return true;
        const QColor fill = view->backgroundColor();
        if (fill.alpha() < 128)
            return false;
        QColor behind = Qt::white;
        for (int at = m_nodes[size_t(index)].parent; at > 0; at = m_nodes[size_t(at)].parent) {
            const auto *above = qobject_cast<const View *>(m_nodes[size_t(at)].widget);
            if (above && above->backgroundColor().alpha() >= 128) {
                behind = above->backgroundColor();
                break;
            }
        }
        const int contrast = std::abs(fill.red() - behind.red()) + std::abs(fill.green() - behind.green()) +
                             std::abs(fill.blue() - behind.blue());
        return contrast > kEdgeContrast;
    }

    // Text whose ink reaches within a pixel of the edge of the box it sits in (the label's own fill or
    // border, or the nearest such view around it).
    void checkTextInBox(int index)
    {
        const Node &node = m_nodes[size_t(index)];
        if (node.fullInk.isEmpty() || !qobject_cast<const Label *>(node.widget))
            return;
        const QRectF ink = node.fullInk;
        for (int at = index; at > 0; at = m_nodes[size_t(at)].parent) {
            const Node &box = m_nodes[size_t(at)];
            if (box.scrolls)
                return;
            if (!showsEdge(at))
                continue;
            if (!box.rect.adjusted(-kInkTolerance, -kInkTolerance, kInkTolerance, kInkTolerance)
                     .contains(ink))
                return;
            const qreal room = std::min({ink.left() - box.rect.left(), box.rect.right() - ink.right(),
                                         ink.top() - box.rect.top(), box.rect.bottom() - ink.bottom()});
            if (room <= kEdgeRoom)
                report(node.widget, finding::kTextTouchesEdge,
                       QStringLiteral("ink %1 px from the edge of %2 (%3x%4)")
                           .arg(room, 0, 'f', 1)
                           .arg(at == index ? QStringLiteral("its own box") : describe(box.widget))
                           .arg(box.rect.width())
                           .arg(box.rect.height()));
            return;
        }
    }

    // The outermost widget that the window's edge cuts; what lies inside it is cut with it.
    void checkOutside(int index)
    {
        const Node &node = m_nodes[size_t(index)];
        if (m_cutByWindow.contains(node.parent)) {
            m_cutByWindow.insert(index);
            return;
        }
        const QRectF reach = node.inner.adjusted(0.5, 0.5, -0.5, -0.5);
        if (reach.isEmpty() || m_bounds.contains(reach))
            return;
        m_cutByWindow.insert(index);
        report(node.widget, finding::kOutsideWindow,
               QStringLiteral("(%1,%2 %3x%4) in a %5x%6 window")
                   .arg(node.inner.x())
                   .arg(node.inner.y())
                   .arg(node.inner.width())
                   .arg(node.inner.height())
                   .arg(m_bounds.width())
                   .arg(m_bounds.height()));
    }

    // Text that an edge of the views around it cuts, not the window's (checkOutside names that), where
    // no scrolling brings it into sight: a panel too short for its last row, a row beyond the content
    // its list scrolls through. A row a list has scrolled half out of sight is its content, no fault.
    void checkCutOff(int index)
    {
        const Node &node = m_nodes[size_t(index)];
        if (node.ink.isEmpty() || m_cutByWindow.contains(index))
            return;
        const QRectF ink = node.fullInk;
        const QRectF reach =
            node.inner.adjusted(-kInkTolerance, -kInkTolerance, kInkTolerance, kInkTolerance);
        if (reach.contains(ink))
            return;
        // The views between the text and its nearest scrolling ancestor move with it: one of them
        // that cuts it cuts it wherever the list is scrolled. The scrolling one must reach it.
        int cutter = -1;
        for (int at = node.parent; at > 0; at = m_nodes[size_t(at)].parent) {
            const Node &above = m_nodes[size_t(at)];
            if (above.scrolls) {
                if (!reachable(at, ink))
                    cutter = at;
                break;
            }
            if (!above.rect.adjusted(-kInkTolerance, -kInkTolerance, kInkTolerance, kInkTolerance)
                     .contains(ink)) {
                cutter = at;
                break;
            }
        }
        if (cutter < 0)
            return;
        const QRectF edge = m_nodes[size_t(cutter)].rect;
        report(node.widget, finding::kCutOff,
               QStringLiteral("text from y %1 to %2 cut by %3 (%4,%5 %6x%7)")
                   .arg(ink.top(), 0, 'f', 1)
                   .arg(ink.bottom(), 0, 'f', 1)
                   .arg(describe(m_nodes[size_t(cutter)].widget))
                   .arg(edge.x())
                   .arg(edge.y())
                   .arg(edge.width())
                   .arg(edge.height()));
    }

    // A table or a grid taller than the view that clips it: the rows at the foot of its content lie
    // under the clipping edge even scrolled to its end. It makes only the rows in sight, so no text of
    // them is there for checkCutOff to find; its content size says where they end. A list the window's
    // edge cuts is checkOutside's.
    void checkListEndCut(const Node &node)
    {
        const platform::ui::ScrollView *scroll = qobject_cast<const platform::ui::TableView *>(node.widget);
        if (!scroll)
            scroll = qobject_cast<const platform::ui::CollectionView *>(node.widget);
        if (!scroll || node.rect.bottom() > m_bounds.bottom() + kInkTolerance)
            return;
        const qreal hidden = node.rect.bottom() - node.inner.bottom();
        if (hidden <= kInkTolerance)
            return;
        // How far down the content the shown part reaches at the greatest offset.
        const qreal reached = scroll->maximumContentOffset().y() + node.inner.bottom() - node.rect.top();
        const qreal content = scroll->contentSize().height();
        if (content <= reached + kInkTolerance)
            return;
        report(node.widget, finding::kCutOff,
               QStringLiteral("content %1 high shows to %2 at most: %3 under the edge of the view around it")
                   .arg(content, 0, 'f', 1)
                   .arg(reached, 0, 'f', 1)
                   .arg(hidden, 0, 'f', 1));
    }

    // Whether the scrolling view at `index` can bring `area` (in the window's coordinates, as it lies
    // now) wholly into the part of it that shows. A desktop scroll area is taken at its word.
    bool reachable(int index, const QRectF &area) const
    {
        const Node &node = m_nodes[size_t(index)];
        const auto *scroll = qobject_cast<const platform::ui::ScrollView *>(node.widget);
        if (!scroll)
            return true;
        // In the content's coordinates: where the area lies, and what the shown part of the view
        // passes over as the offset runs from its least to its greatest.
        const QPointF offset = scroll->contentOffset();
        const QRectF inContent = area.translated(-node.rect.topLeft() + offset);
        const QRectF shown = node.inner.translated(-node.rect.topLeft());
        const QPointF low = scroll->minimumContentOffset();
        const QPointF high = scroll->maximumContentOffset();
        const QRectF passedOver(shown.topLeft() + low, shown.bottomRight() + high);
        return passedOver.adjusted(-kInkTolerance, -kInkTolerance, kInkTolerance, kInkTolerance)
            .contains(inContent);
    }

    // The nearest common ancestor, and how far below it each lies.
    int commonAncestor(int a, int b, int *depthA, int *depthB) const
    {
        int x = a, y = b;
        while (m_nodes[size_t(x)].depth > m_nodes[size_t(y)].depth)
            x = m_nodes[size_t(x)].parent;
        while (m_nodes[size_t(y)].depth > m_nodes[size_t(x)].depth)
            y = m_nodes[size_t(y)].parent;
        while (x != y) {
            x = m_nodes[size_t(x)].parent;
            y = m_nodes[size_t(y)].parent;
        }
        *depthA = m_nodes[size_t(a)].depth - m_nodes[size_t(x)].depth;
        *depthB = m_nodes[size_t(b)].depth - m_nodes[size_t(x)].depth;
        return x;
    }

    // Whether a scrolling view lies between `ancestor` and `index`: the text moves under the other.
    bool scrollsBelow(int ancestor, int index) const
    {
        for (int at = m_nodes[size_t(index)].parent; at > ancestor; at = m_nodes[size_t(at)].parent)
            if (m_nodes[size_t(at)].scrolls)
                return true;
        return false;
    }

    // Whether `index` is, or lies in, an opaque band across the whole width of `ancestor`.
    bool isBand(int ancestor, int index) const
    {
        const qreal width = m_nodes[size_t(ancestor)].visible.width() - 1;
        for (int at = index; at != ancestor; at = m_nodes[size_t(at)].parent)
            if (m_nodes[size_t(at)].opaque.width() >= width)
                return true;
        return false;
    }

    // Text with a neighbour drawn over part of it: another text, an opaque background or a picture.
    void checkCovered(int index)
    {
        const Node &text = m_nodes[size_t(index)];
        if (text.ink.isEmpty())
            return;
        for (int later = text.end; later < int(m_nodes.size()); ++later) {
            const Node &over = m_nodes[size_t(later)];
            const bool coversSome = std::any_of(text.ink.begin(), text.ink.end(), [&](const QRectF &ink) {
                return overlapsClearly(ink, over.opaque);
            });
            const bool writesOver =
                !coversSome && std::any_of(text.ink.begin(), text.ink.end(), [&](const QRectF &ink) {
                    return std::any_of(over.ink.begin(), over.ink.end(),
                                       [&](const QRectF &other) { return overlapsClearly(ink, other); });
                });
            if (!coversSome && !writesOver)
                continue;
            int textDepth = 0, overDepth = 0;
            const int shared = commonAncestor(index, later, &textDepth, &overDepth);
            if (textDepth > kNeighbourDepth || overDepth > kNeighbourDepth || scrollsBelow(shared, index) ||
                scrollsBelow(shared, later))
                continue;
            // A band across the whole of their shared parent (a bar, a sheet, the keyboard) lies over
            // the content on purpose.
            if (coversSome && isBand(shared, later))
                continue;
            // What is hidden wholly is covered on purpose; the later widget's own hiding counts too.
            if (isHiddenBehind(index, unite(text.ink)) || (writesOver && isHidden(later)))
                continue;
            report(over.widget, coversSome ? finding::kCoversText : finding::kOverlapsText,
                   QStringLiteral("over %1").arg(describe(text.widget)));
        }
    }

    void checkScrollBar(const Node &node)
    {
        const auto *bar = qobject_cast<const QScrollBar *>(node.widget);
        if (!bar)
            return;
        const QWidget *owner = bar->parentWidget();
        while (owner && !qobject_cast<const QAbstractScrollArea *>(owner))
            owner = owner->parentWidget();
        report(owner ? owner : bar, finding::kScrollBar,
               bar->orientation() == Qt::Vertical ? QStringLiteral("vertical")
                                                  : QStringLiteral("horizontal"));
    }

    void checkImage(const Node &node)
    {
        const auto *view = qobject_cast<const ImageView *>(node.widget);
        if (!view || m_brokenImages.isEmpty())
            return;
        const QImage shown = view->displayedImage();
        if (shown.isNull())
            return;
        for (const QImage &broken : m_brokenImages) {
            if (shown.cacheKey() == broken.cacheKey() || (shown.size() == broken.size() && shown == broken)) {
                report(view, finding::kBrokenImage,
                       QStringLiteral("the picture of an image that did not load"));
                return;
            }
        }
    }

    // Asks every shown page how wide it laid itself out and whether it shows scroll bars (they take
    // room from the page's inner size).
    void checkWebPages(int limitMSecs)
    {
        struct Answer
        {
            QPointer<WebView> view;
            QVariantList sizes;
            bool done = false;
        };
        std::vector<std::shared_ptr<Answer>> answers;
        for (int index = 1; index < int(m_nodes.size()); ++index) {
            auto *view = qobject_cast<WebView *>(m_nodes[size_t(index)].widget);
            if (!view || !view->hasEngine() || isHidden(index))
                continue;
            auto answer = std::make_shared<Answer>();
            answer->view = view;
            answers.push_back(answer);
            view->evaluateJavaScript(QStringLiteral("(() => { const s = document.scrollingElement || "
                                                    "document.documentElement; return [s.scrollWidth, "
                                                    "s.clientWidth, window.innerWidth, s.clientHeight, "
                                                    "window.innerHeight]; })()"),
                                     [answer](const QVariant &result) {
                                         answer->sizes = result.toList();
                                         answer->done = true;
                                     });
        }
        QElapsedTimer timer;
        timer.start();
        const auto waiting = [&answers] {
            return std::any_of(answers.begin(), answers.end(),
                               [](const auto &answer) { return !answer->done && answer->view; });
        };
        while (waiting() && timer.elapsed() < limitMSecs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (const auto &answer : answers) {
            if (!answer->view)
                continue;
            // A page still busy after the wait is not judged: a late page is no layout fault.
            if (answer->sizes.size() != 5)
                continue;
            const qreal scrollWidth = answer->sizes[0].toDouble();
            const qreal clientWidth = answer->sizes[1].toDouble();
            const qreal innerWidth = answer->sizes[2].toDouble();
            const qreal clientHeight = answer->sizes[3].toDouble();
            const qreal innerHeight = answer->sizes[4].toDouble();
            if (innerWidth <= 0)
                continue;
            // Scroll bars take room from the page's inner size. A wide page's horizontal bar is that
            // page's fault, already named.
            const bool wide = scrollWidth > clientWidth + 1;
            if (wide)
                report(answer->view, finding::kWidePage,
                       QStringLiteral("page %1 px wide in a %2 px view").arg(scrollWidth).arg(clientWidth));
            if (innerWidth - clientWidth >= 1)
                report(answer->view, finding::kScrollBar,
                       QStringLiteral("the page shows a vertical scroll bar of %1 px")
                           .arg(innerWidth - clientWidth));
            else if (!wide && innerHeight - clientHeight >= 1)
                report(answer->view, finding::kScrollBar,
                       QStringLiteral("the page shows a horizontal scroll bar of %1 px")
                           .arg(innerHeight - clientHeight));
        }
    }

    QWidget *m_window;
    QRectF m_bounds;
    const QList<QImage> &m_brokenImages;
    std::vector<Node> m_nodes;
    QSet<int> m_cutByWindow;
    QList<LayoutFinding> m_findings;
};

} // namespace

QList<LayoutFinding> LayoutCheck::run(QWidget *window, int webLimitMSecs) const
{
    if (!window)
        return {};
    return Walk(window, m_brokenImages).run(webLimitMSecs);
}

} // namespace gallery
