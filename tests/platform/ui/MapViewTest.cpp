#include <cctype>
#include <memory>

#include <QWheelEvent>

#include <gtest/gtest.h>

#include "platform/services/LocationService.h"
#include "platform/services/ManualLocationService.h"
#include "platform/ui/Label.h"
#include "platform/ui/MapView.h"
#include "platform/ui/MapViewDelegate.h"

namespace {

using platform::LocationCoordinate;
using platform::LocationService;
using platform::ManualLocationService;
using platform::layout::CoordinateRegion;
using platform::ui::MapPointAnnotation;
using platform::ui::MapView;

struct MapListener : platform::ui::MapViewDelegate
{
    QList<LocationCoordinate> updates;
    QList<int> failureCodes;
    void mapViewDidUpdateUserLocation(MapView *, const LocationCoordinate &location) override
    {
        updates << location;
    }
    void mapViewDidFailToLocateUserWithError(MapView *, const LocationService::Failure &error) override
    {
        failureCodes << error.code;
    }
};

class MapViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto service = std::make_unique<ManualLocationService>();
        location = service.get();
        LocationService::setInstance(std::move(service));
    }
    void TearDown() override { LocationService::setInstance(nullptr); }

    void wheel(MapView &map, int delta)
    {
        const QPointF at(map.width() / 2, map.height() / 2);
        QWheelEvent event(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&map, &event);
    }

    ManualLocationService *location = nullptr;
};

// The region a map keeps is the one asked for fitted to its proportions: its centre lies at the view's
// centre, and a span change by the wheel keeps the centre and halves or doubles both extents (not when
// zooming is off). A map that stored the region unfitted would draw the pin off its coordinates.
TEST_F(MapViewTest, KeepsTheFittedRegionAndZoomsAroundItsCentre)
{
    MapView map(QRectF(0, 0, 375, 603));
    const LocationCoordinate point{10.5, 20.25};
    map.setRegion(CoordinateRegion(point, 0.01, 0.01), true);
    EXPECT_EQ(map.region(), CoordinateRegion(point, 0.01, 0.01).fittedTo(QSizeF(375, 603)));
    EXPECT_EQ(map.centerCoordinate(), point);
    EXPECT_EQ(map.pointForCoordinate(point), QPointF(187.5, 301.5));
    const QPointF north =
        map.pointForCoordinate({point.latitude + map.region().latitudeDelta() / 2, point.longitude});
    EXPECT_NEAR(north.y(), 0, 1e-6);

    const double latitudeSpan = map.region().latitudeDelta();
    wheel(map, 120);
    EXPECT_NEAR(map.region().latitudeDelta(), latitudeSpan / 2, 1e-12);
    EXPECT_NEAR(map.region().longitudeDelta(), 0.005, 1e-12);
    EXPECT_EQ(map.centerCoordinate(), point);
    wheel(map, -120);
    wheel(map, -120);
    EXPECT_NEAR(map.region().longitudeDelta(), 0.02, 1e-12);

    map.setZoomEnabled(false);
    wheel(map, 120);
    EXPECT_NEAR(map.region().longitudeDelta(), 0.02, 1e-12);

    // A resize keeps the place and refits the proportions.
    map.setFrame(QRectF(0, 0, 320, 504));
    EXPECT_EQ(map.centerCoordinate(), point);
    EXPECT_NEAR(map.region().latitudeDelta() / map.region().longitudeDelta(), 504.0 / 320.0, 1e-9);
}

// Showing the user's location tracks it through the location service until it stops (also when the
// map goes); the delegate hears each position and failure of that tracking only.
TEST_F(MapViewTest, TracksTheUserThroughTheLocationService)
{
    MapListener listener;
    {
        MapView map(QRectF(0, 0, 320, 480));
        map.setDelegate(&listener);
        location->deliverUpdate({1, 2});
        EXPECT_TRUE(listener.updates.isEmpty()) << "not showing the user yet";

        map.setShowsUserLocation(true);
        map.setShowsUserLocation(true);
        EXPECT_EQ(location->startCount(), 1);
        location->deliverUpdate({30.27, 120.15});
        location->deliverFailure({LocationService::LocationUnknown, QStringLiteral("无法定位")});
        EXPECT_EQ(listener.updates, (QList<LocationCoordinate>{{30.27, 120.15}}));
        EXPECT_EQ(listener.failureCodes, (QList<int>{0}));
        ASSERT_TRUE(map.userLocation());
        EXPECT_EQ(*map.userLocation(), (LocationCoordinate{30.27, 120.15}));

        map.setShowsUserLocation(false);
        EXPECT_EQ(location->trackingCount(), 0);
        EXPECT_FALSE(map.userLocation());
        map.setShowsUserLocation(true);
        EXPECT_EQ(location->trackingCount(), 1);
    }
    EXPECT_EQ(location->trackingCount(), 0) << "a map that is gone still tracks";
    location->deliverUpdate({5, 6});
    EXPECT_EQ(listener.updates.size(), 1);
}

struct MapGridCase
{
    const char *label;
    QSizeF size;
    LocationCoordinate centre;
    double span;
};

void PrintTo(const MapGridCase &c, std::ostream *os)
{
    *os << c.label;
}

class MapGridTest : public ::testing::TestWithParam<MapGridCase>
{
};

// The grid's degrees are labels of readable text wholly inside the map, apart from each other; its
// lines lie on whole pixels, one pixel wide. Painted 9-pixel degrees went unseen by the layout check,
// one was cut by the map's top edge and one by its right edge, and a line at a fractional position
// smeared into two grey pixels.
TEST_P(MapGridTest, LabelsInsideAndLinesOnePixelWide)
{
    const MapGridCase &c = GetParam();
    MapView map(QRectF(QPointF(), c.size));
    map.setRegion(CoordinateRegion(c.centre, c.span, c.span));
    const QList<platform::ui::Label *> labels = map.findChildren<platform::ui::Label *>();
    ASSERT_GE(labels.size(), 4);
    for (const platform::ui::Label *label : labels) {
        EXPECT_GE(label->displayedFont().pixelSize(), 10) << label->text().toStdString();
        EXPECT_TRUE(QRectF(QPointF(), c.size).contains(label->frame())) << label->text().toStdString();
        EXPECT_GE(label->frame().width(), label->sizeThatFits(c.size).width()) << label->text().toStdString();
        for (const platform::ui::Label *other : labels)
            EXPECT_TRUE(other == label || !other->frame().intersects(label->frame()))
                << label->text().toStdString() << " meets " << other->text().toStdString();
    }

    const QImage picture = map.grab().toImage();
    // The map's land colour, the grey under the grid.
    const QRgb land = qRgb(238, 241, 236);
    int y = picture.height() / 2;
    while (y > 0 && picture.pixel(picture.width() - 1, y) != land)
        --y;
    int run = 0, lines = 0;
    for (int x = 80; x < picture.width(); ++x) {
        if (picture.pixel(x, y) != land) {
            ++run;
            continue;
        }
        if (run > 0) {
            EXPECT_EQ(run, 1) << "a line " << run << " pixels wide ending at x " << x;
            ++lines;
        }
        run = 0;
    }
    EXPECT_GE(lines, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapGridTest,
    ::testing::Values(MapGridCase{"school at 375", QSizeF(375, 603), {30.2741, 120.1551}, 0.01},
                      MapGridCase{"school at 320", QSizeF(320, 504), {30.2741, 120.1551}, 0.01},
                      MapGridCase{"wide view at 375", QSizeF(375, 603), {10.5, 20.25}, 0.3},
                      MapGridCase{"south west at 320", QSizeF(320, 504), {-33.8677, 151.2073}, 0.02}),
    [](const auto &info) {
        std::string name = info.param.label;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Pins are shared: the same pin is shown once, and removing it takes it off.
TEST_F(MapViewTest, AnnotationsAreAddedOnceAndRemoved)
{
    MapView map(QRectF(0, 0, 320, 480));
    auto pin = std::make_shared<MapPointAnnotation>();
    pin->setCoordinate({10.5, 20.25});
    map.addAnnotation(pin);
    map.addAnnotation(pin);
    map.addAnnotation(nullptr);
    ASSERT_EQ(map.annotations().size(), 1);
    EXPECT_EQ(map.annotations().first()->coordinate(), (LocationCoordinate{10.5, 20.25}));
    map.removeAnnotation(pin);
    EXPECT_TRUE(map.annotations().isEmpty());
}

} // namespace
