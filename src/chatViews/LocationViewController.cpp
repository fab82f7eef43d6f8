/*
 * Shows a map that either finds the user's position to send or displays a given one, as
 * m_isSendLocation decides when the view loads. When sending, viewDidLoad starts the search, each
 * position the map reports is looked up for a place name, and a successful lookup stores the name
 * and calls removeToLocation, which centres the map, moves the pin and enables the send button.
 * sendLocation then hands the stored coordinate and name to the delegate and leaves the screen.
 * When displaying, viewDidLoad goes straight to removeToLocation and no send button exists.
 */
#include "chatViews/LocationViewController.h"

#include <QRegularExpression>

#include "chatViews/IMAlertView.h"
#include "chatViews/LocationViewDelegate.h"
#include "chatViews/UIViewController_HUD.h"
#include "core/QVLocalizedStrings.h"
#include "platform/layout/CoordinateRegion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/MapPointAnnotation.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using platform::AuthorizationStatus;
using platform::LocationCoordinate;
using platform::LocationService;
using platform::PrivacyAuthorization;
using platform::ui::Button;
using platform::ui::MapView;

namespace {
// The system's version as a number, read as far as it is one: "8.1" is 8.1, "10.3.1" is 10.3, "12" is
// 12; a text that does not start with a number is 0.
double locationSystemVersionNumber(const QString &version)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch match = leadingNumber.match(version);
    return match.hasMatch() ? match.captured(1).toDouble() : 0;
}
} // namespace

LocationViewController::LocationViewController(QObject *parent) : ZRMyViewController(parent) {}

// A screen made with a coordinate only displays it.
LocationViewController::LocationViewController(const LocationCoordinate &location, QObject *parent)
    : ZRMyViewController(parent), m_isSendLocation(false), m_currentLocationCoordinate(location)
{
}

LocationViewController::~LocationViewController() = default;

// Setting either half of the coordinate also switches the screen to displaying. The mode is read
// in viewDidLoad, so both halves have to be set before the view loads.
void LocationViewController::setLatitude(double latitude)
{
    m_isSendLocation = false;
    m_currentLocationCoordinate.latitude = latitude;
}

void LocationViewController::setLongitude(double longitude)
{
    m_isSendLocation = false;
    m_currentLocationCoordinate.longitude = longitude;
}

void LocationViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QVLocalizedStrings::text(QStringLiteral("location.messageType")));

    auto *back = new Button(QRectF(0, 0, kBackButtonSize, kBackButtonSize));
    back->setImage(platform::ui::Image::named(QStringLiteral("back.png")));
    back->addTarget(
        this, [this] { popScreen(); }, platform::ui::Control::TouchUpInside);
    setNaviBarLeftBtn(back);

    // Below the bar: the screen lays nothing out under it.
    const qreal top = CustomNaviBarView::kBarHeight;
    // The height is held at 0 or more, for a view that is still shorter than the bar.
    m_mapView = new MapView(QRectF(0, top, view()->width(), qMax<qreal>(0, view()->height() - top)));
    m_mapView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    m_mapView->setDelegate(this);
    m_mapView->setMapType(MapView::MapType::Standard);
    m_mapView->setZoomEnabled(true);
    view()->addSubview(m_mapView);
    // The map was added after the bar, so the bar is brought back to the front.
    if (naviBar())
        naviBar()->raise();

    if (m_isSendLocation) {
        m_mapView->setShowsUserLocation(true);
        m_sendButton = new Button(QRectF(0, 0, kSendButtonWidth, kSendButtonHeight));
        m_sendButton->setTitle(QVLocalizedStrings::text(QStringLiteral("send")));
        m_sendButton->setTitleColor(QVLook::tintColor(), Button::StateNormal);
        m_sendButton->setTitleColor(Qt::white, Button::StateHighlighted);
        m_sendButton->addTarget(
            this, [this] { sendLocation(); }, platform::ui::Control::TouchUpInside);
        // The size is set first because moveRight and moveTop shift the rectangle without resizing
        // it. The button ends 2 points short of the bar's right edge, with its bottom on the bar's
        // bottom edge.
        QRectF frame = CustomNaviBarView::rightBtnFrame();
        frame.setSize(QSizeF(kSendButtonWidth, kSendButtonHeight));
        frame.moveRight(CustomNaviBarView::barSize().width() - 2);
        frame.moveTop(CustomNaviBarView::kBarHeight - kSendButtonHeight);
        setNaviBarRightBtn(m_sendButton, frame);
        // Stays disabled until removeToLocation has a position to send.
        m_sendButton->setEnabled(false);
        startLocation();
    } else {
        removeToLocation(m_currentLocationCoordinate);
    }
}

void LocationViewController::startLocation()
{
    if (LocationService::instance().locationServicesEnabled()) {
        m_hasLocationManager = true;
        PrivacyAuthorization &privacy = PrivacyAuthorization::instance();
        if (locationSystemVersionNumber(privacy.systemVersion()) >= kPermissionSystemVersion) {
            // The answer can arrive after the screen is gone, so the callback holds a guarded
            // pointer instead of a bare this.
            QPointer<LocationViewController> guard(this);
            privacy.requestLocationWhenInUseAuthorization([guard](AuthorizationStatus status) {
                if (guard)
                    guard->locationManagerDidChangeAuthorizationStatus(status);
            });
        }
    }
    if (m_sendButton)
        m_sendButton->setEnabled(false);
    UIViewController_HUD::showHudInView(this, view(),
                                        QVLocalizedStrings::text(QStringLiteral("location.ongoning")));
}

// A status other than NotDetermined needs no action here. m_hasLocationManager is set only once
// startLocation has found location services enabled, so nothing is asked before that.
void LocationViewController::locationManagerDidChangeAuthorizationStatus(AuthorizationStatus status)
{
    // Asked once more without an answer to wait for, so an undecided state cannot ask in a loop.
    if (status == AuthorizationStatus::NotDetermined && m_hasLocationManager)
        PrivacyAuthorization::instance().requestLocationWhenInUseAuthorization({});
}

void LocationViewController::mapViewDidUpdateUserLocation(MapView *, const LocationCoordinate &location)
{
    // The lookup answers later: the screen is held by a guarded pointer and the coordinate is
    // captured by value, so the callback does not depend on the caller's reference.
    QPointer<LocationViewController> guard(this);
    LocationService::instance().reverseGeocode(
        location, [guard, location](const QList<LocationService::Place> &places,
                                    const std::optional<LocationService::Failure> &failure) {
            // A failed or empty lookup leaves the address, the pin and the button as they were.
            if (!guard || failure || places.isEmpty())
                return;
            // The name is stored before removeToLocation enables the button, so a tap finds the
            // address that belongs to the coordinate.
            guard->m_addressString = places.first().name;
            guard->removeToLocation(location);
        });
}

void LocationViewController::mapViewDidFailToLocateUserWithError(MapView *,
                                                                 const LocationService::Failure &error)
{
    // The progress display goes away for every error, but only LocationUnknown also raises an
    // alert, with the error's own recovery suggestion as its message.
    UIViewController_HUD::hideHud(this);
    if (error.code != LocationService::LocationUnknown)
        return;
    IMAlertView::showAlertWithTitle(QString(), error.recoverySuggestion, {},
                                    QVLocalizedStrings::text(QStringLiteral("ok")), {});
}

void LocationViewController::removeToLocation(const LocationCoordinate &location)
{
    UIViewController_HUD::hideHud(this);
    // This is the coordinate that sendLocation reads, so what is sent is the place last pinned.
    m_currentLocationCoordinate = location;
    m_mapView->setRegion(
        m_mapView->regionThatFits(platform::layout::CoordinateRegion(location, kSpanDegrees, kSpanDegrees)),
        true);
    // A lookup can finish while the screen is animating away; checking m_sent keeps it from
    // enabling the button again after a send.
    if (m_isSendLocation && m_sendButton && !m_sent)
        m_sendButton->setEnabled(true);
    createAnnotationWithCoords(location);
}

// One annotation object serves the whole life of the screen, so the map carries a single pin. From
// the second call on, it is taken off the map before its coordinate changes and is then added
// again at the new place.
void LocationViewController::createAnnotationWithCoords(const LocationCoordinate &location)
{
    if (m_annotation)
        m_mapView->removeAnnotation(m_annotation);
    else
        m_annotation = std::make_shared<platform::ui::MapPointAnnotation>();
    m_annotation->setCoordinate(location);
    m_mapView->addAnnotation(m_annotation);
}

void LocationViewController::sendLocation()
{
    // The screen leaves with an animation: a second tap before it is gone sends nothing more.
    if (m_sent)
        return;
    // Set before the delegate is called, so a second call made from inside the delegate returns at
    // once.
    m_sent = true;
    if (m_sendButton)
        m_sendButton->setEnabled(false);
    // The delegate is optional: without one, or with one that does not respond, nothing is sent
    // but the screen still closes.
    if (m_delegate && m_delegate->respondsToSendLocation())
        m_delegate->sendLocationLatitude(m_currentLocationCoordinate.latitude,
                                         m_currentLocationCoordinate.longitude, m_addressString);
    popScreen();
}

// Does nothing when the screen is not inside a navigation controller.
void LocationViewController::popScreen()
{
    if (platform::ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
