#include "platform/ui/Image.h"

#include <cmath>
#include <future>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QThreadPool>

#include "platform/ui/DrawnImageCache.h"
#include "platform/ui/DrawnImageWriter.h"
#include "platform/ui/SvgRasterizer.h"
#include "platform/ui/SvgRasterizerLoader.h"

namespace platform::ui {

namespace {
const char *const kCapsKey = "platform.ui.capInsets";

Image::Provider &provider()
{
    static Image::Provider current;
    return current;
}

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> images;
    return images;
}

qreal &scaleSetting()
{
    static qreal scale = 2.0;
    return scale;
}

// Where drawings are looked for before they are drawn: the home's folder, which keeps what this
// machine drew, then the read-only folder of drawings made with the build. Both are keyed alike, so a
// drawing of other content, at another scale or by another Qt is in neither and is drawn.
struct DrawingFolders
{
    std::optional<DrawnImageCache> kept;
    std::optional<DrawnImageCache> shipped;

    bool any() const { return kept || shipped; }
    QImage find(const QString &key) const
    {
        if (kept) {
            const QImage found = kept->find(key);
            if (!found.isNull())
                return found;
        }
        return shipped ? shipped->find(key) : QImage();
    }
};

DrawingFolders &drawingFolders()
{
    static DrawingFolders folders;
    return folders;
}

std::optional<DrawnImageCache> &drawingCache()
{
    return drawingFolders().kept;
}

// What every kept drawing depends on besides its own inputs: Qt's drawing code and the scale.
QString drawingKeySuffix(qreal scale = Image::renderScale())
{
    return QStringLiteral("|scale %1|Qt %2").arg(scale).arg(QLatin1String(qVersion()));
}

QImage withSameMetadata(QImage copy, const QImage &original)
{
    copy.setDevicePixelRatio(original.devicePixelRatio());
    if (!original.text(QString::fromLatin1(kCapsKey)).isEmpty())
        copy.setText(QString::fromLatin1(kCapsKey), original.text(QString::fromLatin1(kCapsKey)));
    return copy;
}

// A drawing without a see-through pixel is kept without alpha: Qt then copies it to the screen
// instead of blending it, which for a full-screen picture is most of the first frame's drawing. The
// bytes of an opaque premultiplied pixel are those of the same pixel without alpha.
void dropAlphaWhenOpaque(QImage &image)
{
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    // A row at a time, its pixels and-ed together: the loop has no branch for the compiler to keep, and
    // a full-screen picture is scanned on the start that draws it.
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb all = 0xffffffffu;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if (qAlpha(all) != 255)
            return;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

// The icon font of a file at a pixel size. A file is loaded once: loading asks fontconfig for the
// machine's font settings, which costs more than drawing many glyphs; other sizes are copies of it. The
// loaded fonts are let go as the application ends, while Qt can still release their font engines.
QRawFont iconFont(const QString &fontFile, int pixelSize)
{
    static QHash<QString, QRawFont> loaded;
    static const bool releasedAtTheEnd = [] {
        qAddPostRoutine([] { loaded.clear(); });
        return true;
    }();
    Q_UNUSED(releasedAtTheEnd);
    auto found = loaded.find(fontFile);
    if (found == loaded.end()) {
        QFile file(fontFile);
        // An icon font is small; a file many times larger is no icon font and is not read whole.
        constexpr qint64 kLargestIconFontBytes = 16 * 1024 * 1024;
        if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestIconFontBytes)
            return QRawFont();
        const QRawFont font(file.readAll(), pixelSize);
        if (!font.isValid())
            return QRawFont();
        found = loaded.insert(fontFile, font);
    }
    QRawFont font = *found;
    if (font.pixelSize() != pixelSize)
        font.setPixelSize(pixelSize);
    return font;
}

// An SVG's picture and the key it is kept under on disk; `drawn` when it was drawn rather than read
// back, and so is still to be kept.
struct SvgDrawing
{
    QImage image;
    QString key;
    bool drawn = false;
};

QString svgKey(const QString &path, const QByteArray &svg, qreal scale)
{
    // The key holds a digest of the drawing itself, so an SVG changed under the same name is drawn anew.
    return QStringLiteral("svg|%1|%2")
               .arg(path,
                    QString::fromLatin1(QCryptographicHash::hash(svg, QCryptographicHash::Sha1).toHex())) +
           drawingKeySuffix(scale);
}

// An SVG file's bytes and the key of its drawing at a scale.
struct SvgSource
{
    QByteArray svg;
    QString key;
};

std::optional<SvgSource> readSvg(const QString &path, qreal scale)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray svg = file.readAll();
    return SvgSource{svg, svgKey(path, svg, scale)};
}

// Reads the picture found under `key`, or draws it. It touches nothing shared, so it may run on any
// thread.
SvgDrawing drawSvg(const QByteArray &svg, const QString &key, const DrawingFolders &folders, qreal scale)
{
    const QImage found = folders.find(key);
    if (!found.isNull())
        return {found, key, false};
    // Without the SVG plugin (a warning has said why) the picture is not drawn.
    SvgRasterizer *rasterizer = SvgRasterizerLoader::shared().rasterizer();
    if (!rasterizer)
        return {};
    QImage image = rasterizer->draw(svg, scale);
    if (image.isNull())
        return {};
    dropAlphaWhenOpaque(image);
    return {image, key, true};
}

// The drawings started ahead, by path; each is taken by the first fromSvg of its path. GUI thread only.
QHash<QString, std::shared_future<SvgDrawing>> &preparedSvgs()
{
    static QHash<QString, std::shared_future<SvgDrawing>> prepared;
    // Drawings never asked for are waited for, and let go, while Qt can still paint.
    static const bool finishedAtTheEnd = [] {
        qAddPostRoutine([] {
            for (const std::shared_future<SvgDrawing> &drawing : std::as_const(prepared))
                drawing.wait();
            prepared.clear();
        });
        return true;
    }();
    Q_UNUSED(finishedAtTheEnd);
    return prepared;
}

// The drawing started ahead for `path`, if any, let go of either way: one that no longer fits the file
// is of no more use.
std::optional<SvgDrawing> takePrepared(const QString &path)
{
    const auto found = preparedSvgs().constFind(path);
    if (found == preparedSvgs().cend())
        return std::nullopt;
    const SvgDrawing drawing = found->get();
    preparedSvgs().erase(found);
    return drawing;
}

int &preparedTakenCount()
{
    static int taken = 0;
    return taken;
}

// The SVG resource that loadFromResources draws for `name`; empty when it reads no SVG for it.
QString svgResourceFor(const QString &name)
{
    const QString base = QStringLiteral(":/images/") + name;
    if (!QFileInfo(name).suffix().isEmpty())
        return name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? base : QString();
    const QString svg = base + QStringLiteral(".svg");
    return QFile::exists(svg) ? svg : QString();
}

QImage tinted(const QImage &image, QPainter::CompositionMode mode, const QColor &color)
{
    if (image.isNull())
        return image;
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&copy);
        painter.setCompositionMode(mode);
        // Device pixels: the whole image, whatever its ratio.
        painter.fillRect(QRectF(QPointF(0, 0), copy.deviceIndependentSize()), color);
    }
    return withSameMetadata(copy, image);
}
} // namespace

QImage Image::named(const QString &name)
{
    if (name.isEmpty())
        return QImage();
    const auto found = cache().constFind(name);
    if (found != cache().constEnd())
        return *found;
    const QImage image = provider() ? provider()(name) : loadFromResources(name);
    // Missing names are not kept: the image may be registered later.
    if (!image.isNull())
        cache().insert(name, image);
    return image;
}

void Image::setNamedProvider(Provider newProvider)
{
    provider() = std::move(newProvider);
    clearCache();
}

void Image::clearCache()
{
    cache().clear();
}

QImage Image::loadFromResources(const QString &name)
{
    const QString svg = svgResourceFor(name);
    if (!svg.isEmpty())
        return fromSvg(svg);
    const QString base = QStringLiteral(":/images/") + name;
    if (!QFileInfo(name).suffix().isEmpty())
        return QImage(base);
    // A picture drawn at twice the size counts half as many points.
    QImage doubled(base + QStringLiteral("@2x.png"));
    if (!doubled.isNull()) {
        doubled.setDevicePixelRatio(2.0);
        return doubled;
    }
    return QImage(base + QStringLiteral(".png"));
}

QImage Image::fromSvg(const QString &path)
{
    const std::optional<SvgSource> source = readSvg(path, renderScale());
    if (!source)
        return QImage();
    // A drawing started ahead is used only when it is of this content at this scale.
    std::optional<SvgDrawing> drawing = takePrepared(path);
    if (drawing && drawing->key == source->key)
        ++preparedTakenCount();
    else
        drawing = drawSvg(source->svg, source->key, drawingFolders(), renderScale());
    // Kept from here: the writer takes its work from the GUI thread only.
    if (drawing->drawn && drawingCache())
        DrawnImageWriter::shared().store(*drawingCache(), drawing->key, drawing->image);
    return drawing->image;
}

void Image::prepareSvg(const QString &path)
{
    if (preparedSvgs().contains(path))
        return;
    const qreal scale = renderScale();
    const std::optional<SvgSource> source = readSvg(path, scale);
    if (!source)
        return;
    auto task = std::make_shared<std::packaged_task<SvgDrawing()>>(
        [source = *source, folders = drawingFolders(), scale] {
            return drawSvg(source.svg, source.key, folders, scale);
        });
    preparedSvgs().insert(path, task->get_future().share());
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

void Image::prepareFromResources(const QString &name)
{
    const QString svg = svgResourceFor(name);
    if (!svg.isEmpty())
        prepareSvg(svg);
}

int Image::preparedDrawingsTaken()
{
    return preparedTakenCount();
}

QImage Image::fromIconFontGlyph(const QString &fontFile, char32_t codepoint, qreal size, const QColor &color)
{
    if (size <= 0)
        return QImage();
    // The font file is known by its size and time, so a kept glyph needs no font loaded at all.
    QString key;
    if (drawingFolders().any()) {
        const QFileInfo font(fontFile);
        if (!font.exists())
            return QImage();
        key = QStringLiteral("glyph|%1|%2|%3|%4|%5|%6")
                  .arg(fontFile)
                  .arg(font.size())
                  .arg(font.lastModified().toMSecsSinceEpoch())
                  .arg(quint32(codepoint), 0, 16)
                  .arg(size)
                  .arg(color.name(QColor::HexArgb)) +
              drawingKeySuffix();
        const QImage found = drawingFolders().find(key);
        if (!found.isNull())
            return found;
    }
    // The glyph comes from that very file, loaded on its own. Asked for by its family instead, the font
    // database may answer with another file of the family: the icon font is installed as WOFF2 too,
    // which would be unpacked on every start.
    const QRawFont font = iconFont(fontFile, qMax(1, int(std::lround(size))));
    if (!font.isValid())
        return QImage();
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
    if (glyphs.size() != 1 || glyphs.first() == 0)
        return QImage();
    const qreal advance = font.advancesForGlyphIndexes(glyphs).value(0).x();
    const qreal scale = renderScale();
    QImage image(QSize(int(std::ceil(size * scale)), int(std::ceil(size * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    // Icon fonts draw each glyph in its em box; centring the line box puts the box on the square.
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(
        {QPointF((size - advance) / 2, (size - (font.ascent() + font.descent())) / 2 + font.ascent())});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(color);
    painter.drawGlyphRun(QPointF(0, 0), run);
    painter.end();
    if (drawingCache())
        DrawnImageWriter::shared().store(*drawingCache(), key, image);
    return image;
}

qreal Image::renderScale()
{
    return scaleSetting();
}

void Image::setRenderScale(qreal scale)
{
    if (scale > 0)
        scaleSetting() = scale;
}

void Image::setDrawingCacheFolder(const QString &folder)
{
    // The writes under way go to the folder they were made for, before it may go away.
    DrawnImageWriter::shared().waitForWrites();
    if (folder.isEmpty())
        drawingCache().reset();
    else
        drawingCache().emplace(folder);
}

QString Image::keptDrawingKeySuffix(qreal scale)
{
    return drawingKeySuffix(scale);
}

Image::DrawingFinder Image::drawingFinder()
{
    if (!drawingFolders().any())
        return {};
    return [folders = drawingFolders()](const QString &key) { return folders.find(key); };
}

void Image::keepDrawing(const QString &key, const QImage &image)
{
    if (drawingCache() && !image.isNull())
        DrawnImageWriter::shared().store(*drawingCache(), key, image);
}

void Image::setShippedDrawingsFolder(const QString &folder)
{
    // Read only: the drawings under way are written to the home's folder, never here.
    if (folder.isEmpty())
        drawingFolders().shipped.reset();
    else
        drawingFolders().shipped.emplace(folder);
}

QSizeF Image::pointSize(const QImage &image)
{
    return image.isNull() ? QSizeF() : image.deviceIndependentSize();
}

QImage Image::stretchable(const QImage &image, int leftCapWidth, int topCapHeight)
{
    const QSizeF size = pointSize(image);
    EdgeInsets caps;
    caps.left = qMax(0, leftCapWidth);
    caps.top = qMax(0, topCapHeight);
    // A zero cap leaves that axis stretching as a whole, as the classic form does.
    caps.right = leftCapWidth > 0 ? qMax<qreal>(0, size.width() - leftCapWidth - 1) : 0;
    caps.bottom = topCapHeight > 0 ? qMax<qreal>(0, size.height() - topCapHeight - 1) : 0;
    return resizable(image, caps);
}

QImage Image::resizable(const QImage &image, const EdgeInsets &capInsets)
{
    if (image.isNull())
        return image;
    QImage copy = image;
    copy.setText(QString::fromLatin1(kCapsKey), QStringLiteral("%1,%2,%3,%4")
                                                    .arg(capInsets.top)
                                                    .arg(capInsets.left)
                                                    .arg(capInsets.bottom)
                                                    .arg(capInsets.right));
    return copy;
}

bool Image::isResizable(const QImage &image)
{
    return !image.isNull() && !image.text(QString::fromLatin1(kCapsKey)).isEmpty();
}

EdgeInsets Image::capInsets(const QImage &image)
{
    const QStringList parts = image.text(QString::fromLatin1(kCapsKey)).split(QLatin1Char(','));
    if (parts.size() != 4)
        return EdgeInsets();
    return EdgeInsets{parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()};
}

void Image::draw(QPainter &painter, const QImage &image, const QRectF &target)
{
    if (image.isNull() || target.isEmpty())
        return;
    if (!isResizable(image)) {
        painter.drawImage(target, image);
        return;
    }
    const qreal ratio = image.devicePixelRatio();
    const QSizeF size = pointSize(image);
    EdgeInsets caps = capInsets(image);
    // Caps larger than the image or the target shrink in proportion, so pieces never overlap.
    caps.left = qBound<qreal>(0, caps.left, size.width());
    caps.right = qBound<qreal>(0, caps.right, size.width() - caps.left);
    caps.top = qBound<qreal>(0, caps.top, size.height());
    caps.bottom = qBound<qreal>(0, caps.bottom, size.height() - caps.top);
    EdgeInsets drawn = caps;
    if (caps.horizontal() > target.width() && caps.horizontal() > 0) {
        const qreal f = target.width() / caps.horizontal();
        drawn.left *= f;
        drawn.right *= f;
    }
    if (caps.vertical() > target.height() && caps.vertical() > 0) {
        const qreal f = target.height() / caps.vertical();
        drawn.top *= f;
        drawn.bottom *= f;
    }
    const qreal sx[4] = {0, caps.left, size.width() - caps.right, size.width()};
    const qreal sy[4] = {0, caps.top, size.height() - caps.bottom, size.height()};
    const qreal tx[4] = {target.left(), target.left() + drawn.left, target.right() - drawn.right,
                         target.right()};
    const qreal ty[4] = {target.top(), target.top() + drawn.top, target.bottom() - drawn.bottom,
                         target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF to(QPointF(tx[column], ty[row]), QPointF(tx[column + 1], ty[row + 1]));
            const QRectF from(QPointF(sx[column] * ratio, sy[row] * ratio),
                              QPointF(sx[column + 1] * ratio, sy[row + 1] * ratio));
            if (to.width() <= 0 || to.height() <= 0 || from.width() <= 0 || from.height() <= 0)
                continue;
            painter.drawImage(to, image, from);
        }
    }
}

QImage Image::highlighted(const QImage &image)
{
    return tinted(image, QPainter::CompositionMode_SourceAtop, QColor(0, 0, 0, 90));
}

QImage Image::dimmed(const QImage &image)
{
    return tinted(image, QPainter::CompositionMode_DestinationIn, QColor(0, 0, 0, 110));
}

} // namespace platform::ui
