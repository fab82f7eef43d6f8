/*
 * Draws a region of latitude and longitude as a grid with pins and a user dot. Everything is
 * projected from m_region: setRegion and layoutSubviews fit it to the view's size, and
 * pointForCoordinate turns degrees into points for lines, labels, pins and dot alike. The lines
 * are painted, but their degree texts are child labels built by placeGridLabels, which has to run
 * after a change of region or size so that texts and lines agree.
 */
#include "platform/ui/MapView.h"

#include <array>
#include <cmath>
#include <functional>

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "platform/services/LocationService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapViewDelegate.h"

namespace platform::ui {

namespace {
constexpr qreal kMapGridMinimumGap = 56; // points between two grid lines at least
constexpr qreal kMapGridLabelSize = 10;  // the smallest text the app draws
constexpr qreal kMapGridLabelGap = 3;    // between a label and its line or the map's edge
constexpr qreal kMapNoteHeight = 20;     // the note at the map's foot
const QColor kMapLand(238, 241, 236);
const QColor kMapGridLine(206, 212, 204);
const QColor kMapGridText(132, 140, 130);
const QColor kMapUserDot(32, 120, 230);
const QColor kMapPinRed(222, 60, 52);

// Grid steps in degrees, finest first.
constexpr std::array<double, 22> kMapGridSteps = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02,
                                                  0.05,   0.1,    0.2,    0.5,   1,     2,     5,    10,
                                                  15,     20,     30,     45,    60,    90};

// Returns the finest step whose lines lie at least the minimum gap apart. With 60 degrees across
// 300 points a point spans 0.2 degrees: a step of 10 gives 50 points, too close, so 15 with its 75
// points is taken. If even the coarsest step is too close, that one is used.
double mapGridStep(double degreesPerPoint)
{
    for (double step : kMapGridSteps)
        if (step / degreesPerPoint >= kMapGridMinimumGap)
            return step;
    return kMapGridSteps.back();
}

int mapGridDecimals(double step)
{
    return std::max(0, int(std::ceil(-std::log10(step) - 1e-9)));
}

QString mapCoordinateText(const LocationCoordinate &coordinate)
{
    return QStringLiteral("%1, %2").arg(coordinate.latitude, 0, 'f', 5).arg(coordinate.longitude, 0, 'f', 5);
}
} // namespace

MapView::MapView(QWidget *parent) : View(parent)
{
    setUp();
}

MapView::MapView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setUp();
}

MapView::~MapView()
{
    // Both tracking callbacks capture this, so tracking has to end before the map is gone.
    setShowsUserLocation(false);
}

void MapView::setUp()
{
    setBackgroundColor(kMapLand);
    setClipsToBounds(true);
    // A first region around the origin, as a map shows before it is told where to look.
    setRegion(layout::CoordinateRegion(LocationCoordinate{}, 60, 60));
}

void MapView::setMapType(MapType type)
{
    m_mapType = type;
    update();
}

layout::CoordinateRegion MapView::regionThatFits(const layout::CoordinateRegion &region) const
{
    return region.fittedTo(QSizeF(width(), height()));
}

void MapView::setRegion(const layout::CoordinateRegion &region, bool animated)
{
    Q_UNUSED(animated)
    m_region = regionThatFits(region);
    // Remembered so that layoutSubviews refits and rebuilds the labels only when the size has
    // really changed.
    m_fittedSize = QSizeF(width(), height());
    placeGridLabels();
    update();
}

QPointF MapView::pointForCoordinate(const LocationCoordinate &coordinate) const
{
    const double latitudeDelta = m_region.latitudeDelta();
    const double longitudeDelta = m_region.longitudeDelta();
    // An empty region has no scale to divide by, so every coordinate falls on the view's middle.
    if (latitudeDelta <= 0 || longitudeDelta <= 0)
        return QPointF(width() / 2, height() / 2);
    // With the centre at 170, a longitude of -170 differs by -340, which becomes 20 degrees east
    // of the centre.
    double dLongitude = coordinate.longitude - m_region.center().longitude;
    // The short way round: a region across the date line shows both sides of it.
    if (dLongitude > 180)
        dLongitude -= 360;
    else if (dLongitude < -180)
        dLongitude += 360;
    // The centre of the region lies in the middle of the view: at 60 degrees across 300 points, 15
    // degrees east gives 150 + 75 = 225. Latitude is subtracted because it grows northwards while
    // y grows downwards.
    const double x = width() / 2 + dLongitude / longitudeDelta * width();
    const double y =
        height() / 2 - (coordinate.latitude - m_region.center().latitude) / latitudeDelta * height();
    return QPointF(x, y);
}

void MapView::setShowsUserLocation(bool shows)
{
    // A non-zero m_trackingId is what counts as showing, so a repeated call must stop here or it
    // would start a second tracking and lose the first id.
    if (shows == showsUserLocation())
        return;
    LocationService &service = LocationService::instance();
    if (!shows) {
        service.stopUpdatingLocation(m_trackingId);
        m_trackingId = 0;
        // The old position is dropped too, so no stale dot stays on the map and userLocation() is
        // empty until a new report arrives.
        m_userLocation.reset();
        update();
        return;
    }
    m_trackingId = service.startUpdatingLocation(
        [this](const LocationCoordinate &location) {
            // Stored before the delegate is told, so userLocation() already gives the new position
            // inside its callback.
            m_userLocation = location;
            update();
            if (m_delegate)
                m_delegate->mapViewDidUpdateUserLocation(this, location);
        },
        [this](const LocationService::Failure &failure) {
            if (m_delegate)
                m_delegate->mapViewDidFailToLocateUserWithError(this, failure);
        });
}

void MapView::addAnnotation(const std::shared_ptr<MapPointAnnotation> &annotation)
{
    // Annotations are compared by pointer: the same object is added once, while two objects with
    // equal coordinates both get a pin.
    if (!annotation || m_annotations.contains(annotation))
        return;
    m_annotations.append(annotation);
    update();
}

void MapView::removeAnnotation(const std::shared_ptr<MapPointAnnotation> &annotation)
{
    if (m_annotations.removeAll(annotation) > 0)
        update();
}

void MapView::layoutSubviews()
{
    // The same place and at least the same extent in the new proportions, also while hidden (a screen
    // sets its region before it is shown at its final size).
    if (m_fittedSize != QSizeF(width(), height())) {
        m_fittedSize = QSizeF(width(), height());
        // The refit starts from the region already fitted to the old size, not from the one the
        // caller first passed to setRegion.
        m_region = regionThatFits(m_region);
        placeGridLabels();
    }
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // An ignored event goes on to the parent widget, so something around the map can still scroll.
    if (!m_zoomEnabled || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    // Only the direction of the wheel counts, not how far it turned: 60 degrees become 30 or 120
    // before fitting. The centre stays put, wherever the pointer is.
    const double factor = event->angleDelta().y() > 0 ? 0.5 : 2.0;
    setRegion(layout::CoordinateRegion(m_region.center(), m_region.latitudeDelta() * factor,
                                       m_region.longitudeDelta() * factor));
    event->accept();
}

void MapView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawGrid(painter);
    // The painting order sets what covers what: the dot lies over the grid and the pins over the
    // dot.
    if (m_userLocation) {
        const QPointF dot = pointForCoordinate(*m_userLocation);
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(kMapUserDot);
        painter.drawEllipse(dot, 7, 7);
    }
    for (const std::shared_ptr<MapPointAnnotation> &annotation : std::as_const(m_annotations))
        drawPin(painter, *annotation);
    QFont note = font();
    note.setPixelSize(10);
    painter.setFont(note);
    painter.setPen(kMapGridText);
    painter.drawText(QRectF(6, height() - 18, width() - 12, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("无地图数据 · 经纬网格"));
}

qreal MapView::snappedToPixel(qreal at) const
{
    const qreal ratio = devicePixelRatioF();
    // Rounds down to a device pixel: at a ratio of 2, 10.7 points are 21.4 pixels, which gives
    // pixel 21 or 10.5 points.
    return std::floor(at * ratio) / ratio;
}

QList<MapView::GridLine> MapView::gridLines(double low, double high,
                                            const std::function<qreal(double)> &placeOf) const
{
    QList<GridLine> lines;
    // The step below divides by the width and by the degrees per point, so neither may be zero.
    if (width() <= 0 || height() <= 0 || m_region.longitudeDelta() <= 0)
        return lines;
    // One step for both directions, chosen by the degrees a pixel spans across, so the grid is square.
    const double step = mapGridStep(m_region.longitudeDelta() / width());
    const int decimals = mapGridDecimals(step);
    // Starts at the first multiple of the step inside the range: from -22 with a step of 15 that
    // is -15, then 0 and 15.
    for (double degrees = std::ceil(low / step) * step; degrees <= high; degrees += step)
        lines << GridLine{snappedToPixel(placeOf(degrees)), QString::number(degrees, 'f', decimals)};
    return lines;
}

QList<MapView::GridLine> MapView::meridians() const
{
    const LocationCoordinate center = m_region.center();
    return gridLines(center.longitude - m_region.longitudeDelta() / 2,
                     center.longitude + m_region.longitudeDelta() / 2, [&](double longitude) {
                         // The x of a point depends on its longitude alone, so any latitude would
                         // do here; parallels() does the same with the axes swapped.
                         return pointForCoordinate({center.latitude, longitude}).x();
                     });
}

QList<MapView::GridLine> MapView::parallels() const
{
    const LocationCoordinate center = m_region.center();
    return gridLines(center.latitude - m_region.latitudeDelta() / 2,
                     center.latitude + m_region.latitudeDelta() / 2, [&](double latitude) {
                         return pointForCoordinate({latitude, center.longitude}).y();
                     });
}

void MapView::placeGridLabels()
{
    // A label destroyed elsewhere has left a null QPointer behind, and deleting null does nothing.
    for (const QPointer<Label> &label : std::as_const(m_gridLabels))
        delete label.data();
    m_gridLabels.clear();
    // Builds a label at its measured size but does not add it; the loops below either place it or
    // delete it.
    const auto make = [this](const QString &text) {
        auto *label = new Label(QRectF());
        label->setFont(Label::systemFont(kMapGridLabelSize));
        label->setTextColor(kMapGridText);
        label->setText(text);
        label->setUserInteractionEnabled(false);
        const QSizeF size = label->sizeThatFits(QSizeF(width(), height()));
        label->setFrame(QRectF(QPointF(), QSizeF(std::ceil(size.width()), std::ceil(size.height()))));
        return label;
    };
    // Leaves the foot of the map to the note: a map of 300 by 200 points allows labels from 3 to
    // 297 across and from 3 to 180 down.
    const QRectF inside = QRectF(0, 0, width(), height() - kMapNoteHeight)
                              .adjusted(kMapGridLabelGap, kMapGridLabelGap, -kMapGridLabelGap, 0);
    // The meridians' degrees along the top, right of their line; one that does not fit there is left out.
    qreal topRow = inside.top();
    qreal taken = inside.left() - kMapGridLabelGap; // where the last label of the top row ends
    for (const GridLine &line : meridians()) {
        Label *label = make(line.degrees);
        QRectF frame = label->frame();
        frame.moveTopLeft(QPointF(line.at + kMapGridLabelGap, inside.top()));
        // Meridians come from west to east, so comparing with the end of the last placed label is
        // enough to prevent overlaps. A skipped label leaves that end unchanged, and the next one
        // gets its chance.
        if (!inside.contains(frame) || frame.left() < taken + kMapGridLabelGap) {
            delete label;
            continue;
        }
        taken = frame.right();
        topRow = std::max(topRow, frame.bottom());
        label->setFrame(frame);
        addSubview(label);
        m_gridLabels << label;
    }
    // The parallels' degrees along the left edge, above their line, or below it under the top row.
    for (const GridLine &line : parallels()) {
        Label *label = make(line.degrees);
        QRectF frame = label->frame();
        frame.moveBottomLeft(QPointF(inside.left(), line.at - 1));
        // With the top row ending at 15, a label must start at 18 or lower. One 12 high for a line
        // at 25 would start at 12, so it moves below the line to 27.
        if (frame.top() < topRow + kMapGridLabelGap)
            frame.moveTop(line.at + 2);
        // Checked again after the move, since the label may still touch the top row or now reach
        // past the usable area.
        if (frame.top() < topRow + kMapGridLabelGap || !inside.contains(frame)) {
            delete label;
            continue;
        }
        label->setFrame(frame);
        addSubview(label);
        m_gridLabels << label;
    }
}

void MapView::drawGrid(QPainter &painter) const
{
    // A line one device pixel wide on whole pixels: drawn between them, antialiasing greys two.
    const qreal pixel = 1 / devicePixelRatioF();
    for (const GridLine &line : meridians())
        painter.fillRect(QRectF(line.at, 0, pixel, height()), kMapGridLine);
    for (const GridLine &line : parallels())
        painter.fillRect(QRectF(0, line.at, width(), pixel), kMapGridLine);
}

void MapView::drawPin(QPainter &painter, const MapPointAnnotation &annotation) const
{
    const QPointF point = pointForCoordinate(annotation.coordinate());
    const QImage pin = Image::named(QString::fromLatin1(kPinImageName));
    if (!pin.isNull()) {
        // The size is in points, not pixels, so an image of 64 by 80 pixels with a ratio of 2 is
        // drawn 32 by 40.
        const QSizeF size = pin.deviceIndependentSize();
        painter.drawImage(
            QRectF(point.x() - size.width() / 2, point.y() - size.height(), size.width(), size.height()),
            pin);
    } else {
        // Without an image, a drop is drawn with its tip on the point. The arc runs clockwise over
        // the top of a circle 18 wide, from 210 to -30 degrees, and closing the path leads back to
        // the tip.
        QPainterPath drop;
        drop.moveTo(point);
        drop.lineTo(point + QPointF(-7, -14));
        drop.arcTo(QRectF(point.x() - 9, point.y() - 30, 18, 18), 210, -240);
        drop.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(kMapPinRed);
        painter.drawPath(drop);
    }

    // The pin's coordinates (and title) in a white box below it.
    QString text = mapCoordinateText(annotation.coordinate());
    if (!annotation.title().isEmpty())
        text = annotation.title() + QLatin1Char('\n') + text;
    QFont caption = font();
    caption.setPixelSize(11);
    painter.setFont(caption);
    const QFontMetricsF metrics(caption);
    const QStringList lines = text.split(QLatin1Char('\n'));
    qreal textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Leaves 6 points at each side and 3 above and below. The height follows the split lines, so a
    // title with its own line breaks gets a taller box.
    const QSizeF box(textWidth + 12, lines.size() * metrics.height() + 6);
    QRectF frame(point.x() - box.width() / 2, point.y() + 6, box.width(), box.height());
    // Keeps the box 4 points from the map's sides: 120 wide on a 300 wide map, its left edge stays
    // between 4 and 176. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp requires; too wide a box starts at 4.
    frame.moveLeft(std::clamp(frame.left(), 4.0, std::max(4.0, width() - frame.width() - 4)));
    painter.setPen(QPen(kMapGridLine, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 4, 4);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(frame, Qt::AlignCenter, text);
}

} // namespace platform::ui
