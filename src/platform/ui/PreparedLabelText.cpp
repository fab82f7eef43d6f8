#include "platform/ui/PreparedLabelText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QThreadPool>

#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShapedLine.h"

namespace platform::ui::LabelTextDrawings {

namespace {

// A text the label sets whole on one line, as drawText does: no line breaks, no control characters
// (drawn as spaces but measured as they are) and no spaces at the end (which take no room).
bool oneLineAsIs(const QString &text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7f || u == 0x2028 || u == 0x2029;
    });
}

// Whether this machine draws the text with coloured fringes (subpixel smoothing): it does so only on
// opaque pixels, so a drawing on see-through pixels would look otherwise than the label's own.
bool drawsSubpixels(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    QImage probe(
        QSize(int(std::ceil(metrics.horizontalAdvance(text))) + 2, int(std::ceil(metrics.height())) + 2),
        QImage::Format_RGB32);
    probe.fill(Qt::white);
    {
        QPainter painter(&probe);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(1, 1 + metrics.ascent()), text);
    }
    for (int y = 0; y < probe.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(probe.constScanLine(y));
        for (int x = 0; x < probe.width(); ++x)
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x]))
                return true;
    }
    return false;
}

// Set as the application ends: drawings not begun by then are not made.
std::atomic<bool> calledOff = false;
std::atomic<int> drawingsMadeSoFar = 0;

// The font file fontconfig gives for the font, with its size and time, and how fontconfig has it
// drawn: what a kept drawing of text depends on besides its own settings. Empty when fontconfig knows
// no such font.
QString fontFileIdentity(const QFont &font)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return QString();
    const QByteArray family = font.families().value(0, font.family()).toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight()));
    FcPatternAddInteger(pattern, FC_SLANT, font.italic() ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, font.pixelSize());
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return QString();
    QString identity;
    FcChar8 *file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        const QFileInfo info(QFile::decodeName(reinterpret_cast<const char *>(file)));
        identity = QStringLiteral("%1|%2|%3|%4")
                       .arg(info.absoluteFilePath())
                       .arg(index)
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
        for (const char *setting :
             {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_RGBA, FC_LCD_FILTER, FC_EMBOLDEN}) {
            FcValue value;
            identity += QLatin1Char('|');
            if (FcPatternGet(match, setting, 0, &value) == FcResultMatch)
                identity += value.type == FcTypeBool      ? QString::number(value.u.b)
                            : value.type == FcTypeInteger ? QString::number(value.u.i)
                                                          : QStringLiteral("?");
        }
    }
    FcPatternDestroy(match);
    return identity;
}

QString keyOf(const LabelTextStyle &style, const QString &fontIdentity)
{
    return QStringLiteral("label-text|%1|%2|%3|%4|%5|%6x%7|%8|%9")
               .arg(style.text, style.font.families().join(QLatin1Char(',')), style.font.toString(),
                    style.color.name(QColor::HexArgb))
               .arg(int(style.alignment))
               .arg(style.area.width())
               .arg(style.area.height())
               .arg(style.adjustsFontSizeToFitWidth ? style.minimumScaleFactor : -1)
               .arg(fontIdentity) +
           Image::keptDrawingKeySuffix(style.scale);
}

// What a label takes from a drawing besides its pixels, kept beside them as a picture of its own (the
// folders keep pictures): one row whose bytes are these.
struct KeptMetrics
{
    qint32 pixelSize;
    qint32 unused;
    double lineSpacing;
};
constexpr int kMetricsPixels = int(sizeof(KeptMetrics) / sizeof(QRgb));
static_assert(sizeof(KeptMetrics) % sizeof(QRgb) == 0);

QString metricsKeyOf(const QString &key)
{
    return key + QStringLiteral("|metrics");
}

QImage metricsPicture(const LabelTextDrawing &drawing)
{
    QImage picture(kMetricsPixels, 1, QImage::Format_ARGB32);
    const KeptMetrics metrics{drawing.pixelSize, 0, drawing.lineSpacing};
    std::memcpy(picture.scanLine(0), &metrics, sizeof metrics);
    return picture;
}

// The drawing kept under `key`, or one with a null image.
LabelTextDrawing keptDrawing(const LabelTextStyle &style, const QString &key,
                             const Image::DrawingFinder &find)
{
    LabelTextDrawing drawing{style, 0, 0, QImage()};
    const QImage metricsFound = find(metricsKeyOf(key));
    if (metricsFound.format() != QImage::Format_ARGB32 || metricsFound.width() != kMetricsPixels ||
        metricsFound.height() != 1)
        return drawing;
    KeptMetrics metrics;
    std::memcpy(&metrics, metricsFound.constScanLine(0), sizeof metrics);
    if (metrics.pixelSize <= 0 || !(metrics.lineSpacing > 0) || !std::isfinite(metrics.lineSpacing))
        return drawing;
    const QImage image = find(key);
    const QSize expected(int(std::ceil(style.area.width() * style.scale)),
                         int(std::ceil(style.area.height() * style.scale)));
    if (image.size() != expected || !qFuzzyCompare(image.devicePixelRatio(), style.scale))
        return drawing;
    drawing.pixelSize = metrics.pixelSize;
    drawing.lineSpacing = metrics.lineSpacing;
    drawing.image = image;
    return drawing;
}

// A copy of `font` that shares nothing with it. Copies of a QFont share its private data, and with it
// the font engine Qt last looked up for it, kept for the thread that looked it up: a font that two
// threads use has them both set that at once. QFont has no public way to part a copy from its
// original, and a setter given what is already set leaves the two sharing (setPixelSize of the same
// size returns at once), so the size is set to another and back.
QFont fontOfItsOwn(const QFont &font)
{
    QFont own = font;
    if (const int pixels = font.pixelSize(); pixels > 0) {
        own.setPixelSize(pixels + 1);
        own.setPixelSize(pixels);
    } else {
        const qreal points = font.pointSizeF();
        own.setPointSizeF(points + 1);
        own.setPointSizeF(points);
    }
    return own;
}

// Drawings under way, waited for as the application ends: they hold font engines, which must go
// before Qt's font database does. GUI thread only.
std::vector<std::shared_future<void>> &underWay()
{
    static std::vector<std::shared_future<void>> drawings;
    static const bool waitedForAtTheEnd = [] {
        qAddPostRoutine([] {
            calledOff = true;
            for (const std::shared_future<void> &drawing : underWay())
                drawing.wait();
            underWay().clear();
        });
        return true;
    }();
    Q_UNUSED(waitedForAtTheEnd);
    return drawings;
}

} // namespace

LabelTextDrawing draw(const LabelTextStyle &style)
{
    LabelTextDrawing drawing{style, 0, 0, QImage()};
    const QSizeF area = style.area;
    if (!oneLineAsIs(style.text) || style.font.pixelSize() <= 0 || area.isEmpty() || style.scale <= 0)
        return drawing;
    // Drawn with a font of its own: the style handed back to the GUI thread then holds nothing of this
    // thread's font engines.
    QFont font = fontOfItsOwn(style.font);
    if (style.adjustsFontSizeToFitWidth || style.minimumScaleFactor > 0) {
        font.setPixelSize(Label::shrunkPixelSize(style.text, font, area.width(), style.minimumScaleFactor));
        if (ShapedLine::advance(style.text, font) > area.width())
            return drawing; // cut short with an ellipsis: the label does that itself
    } else if (ShapedLine::advance(style.text, font) > area.width()) {
        return drawing;
    }
    if (drawsSubpixels(font, style.text))
        return drawing;
    drawing.pixelSize = font.pixelSize();
    drawing.lineSpacing = QFontMetricsF(font).lineSpacing();

    QImage image(
        QSize(int(std::ceil(area.width() * style.scale)), int(std::ceil(area.height() * style.scale))),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(style.scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(style.color);
    // Where the label sets its one line: centred vertically in the area, one line spacing high.
    const QRectF line(0, (area.height() - drawing.lineSpacing) / 2, area.width(), drawing.lineSpacing);
    ShapedLine::draw(painter, line, style.alignment, style.text);
    painter.end();
    drawing.image = image;
    return drawing;
}

QList<PreparedLabelText> prepare(const QList<LabelTextStyle> &styles)
{
    // One task draws them all, in order: fonts are opened per thread, so drawings on several workers
    // would each open the same face.
    struct Work
    {
        QList<LabelTextStyle> styles;
        std::vector<std::promise<LabelTextDrawing>> drawings;
    };
    auto work = std::make_shared<Work>();
    work->drawings.resize(size_t(styles.size()));
    QList<PreparedLabelText> prepared;
    for (const LabelTextStyle &style : styles) {
        LabelTextStyle own = style;
        // The label goes on using its font on this thread while the worker reads the style's.
        own.font = fontOfItsOwn(style.font);
        work->styles << own;
        prepared << work->drawings[size_t(prepared.size())].get_future().share();
    }
    auto task = std::make_shared<std::packaged_task<void()>>([work, find = Image::drawingFinder()] {
        // The font files are known to fontconfig once Qt has read the machine's font list.
        if (find && !calledOff)
            QFontDatabase::families();
        QHash<QString, QString> fontIdentities;
        for (qsizetype i = 0; i < work->styles.size(); ++i) {
            const LabelTextStyle &style = work->styles[i];
            if (calledOff) {
                work->drawings[size_t(i)].set_value(LabelTextDrawing{style, 0, 0, QImage()});
                continue;
            }
            QString key;
            if (find) {
                const QString fontKey = style.font.key();
                auto identity = fontIdentities.find(fontKey);
                if (identity == fontIdentities.end())
                    identity = fontIdentities.insert(fontKey, fontFileIdentity(style.font));
                if (!identity->isEmpty())
                    key = keyOf(style, *identity);
            }
            LabelTextDrawing drawing =
                key.isEmpty() ? LabelTextDrawing{style, 0, 0, QImage()} : keptDrawing(style, key, find);
            if (drawing.image.isNull()) {
                drawing = draw(style);
                ++drawingsMadeSoFar;
                // Kept from the GUI thread, where the writer takes its work, once it gets to it.
                if (!key.isEmpty() && !drawing.image.isNull())
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [key, image = drawing.image, metrics = metricsPicture(drawing)] {
                            Image::keepDrawing(metricsKeyOf(key), metrics);
                            Image::keepDrawing(key, image);
                        },
                        Qt::QueuedConnection);
            }
            work->drawings[size_t(i)].set_value(std::move(drawing));
        }
    });
    underWay().push_back(task->get_future().share());
    QThreadPool::globalInstance()->start([task] { (*task)(); });
    return prepared;
}

int drawingsMade()
{
    return drawingsMadeSoFar;
}

} // namespace platform::ui::LabelTextDrawings
