#pragma once

#include <memory>

#include <QPointer>
#include <QString>

#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/services/LocationCoordinate.h"
#include "platform/services/LocationService.h"
#include "platform/ui/Button.h"
#include "platform/ui/MapView.h"
#include "platform/ui/MapViewDelegate.h"
#include "widgets/ZRMyViewController.h"

class LocationViewDelegate;

// The chat's map screen in two modes. The show mode puts one pin on a message's point, centred in a
// region of 0.01 by 0.01 degree fitted to the map. The send mode asks for the location while in use,
// tracks the user on the map with a progress hint, names each position by reverse geocoding and moves
// the pin there; its send button, off until the first named position, hands latitude, longitude and the
// place's name to the delegate once and leaves the screen. A failure to locate with code 0 shows an
// alert with the failure's suggestion; other failures (a refusal has code 1) only hide the hint.
//
// Other screens open it by class name with "latitude" and "longitude" (the show mode); made with the
// plain constructor and no coordinate it is the send mode.
class LocationViewController : public ZRMyViewController, public platform::ui::MapViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(double latitude READ latitude WRITE setLatitude)
    Q_PROPERTY(double longitude READ longitude WRITE setLongitude)
    Q_PROPERTY(bool isSendLocation READ isSendLocation)
    Q_PROPERTY(QString addressString READ addressString WRITE setAddressString)

public:
    static constexpr double kSpanDegrees = 0.01;
    static constexpr double kPermissionSystemVersion = 8.0;
    static constexpr qreal kBackButtonSize = 44;
    static constexpr qreal kSendButtonWidth = 60;
    static constexpr qreal kSendButtonHeight = 44;

    // The send mode.
    explicit LocationViewController(QObject *parent = nullptr);
    // The show mode for `location`.
    explicit LocationViewController(const platform::LocationCoordinate &location, QObject *parent = nullptr);
    ~LocationViewController() override;

    LocationViewDelegate *delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(LocationViewDelegate *delegate) { m_delegate = delegate; }
    QString addressString() const { return m_addressString; }
    void setAddressString(const QString &address) { m_addressString = address; }
    bool isSendLocation() const { return m_isSendLocation; }
    platform::LocationCoordinate currentLocationCoordinate() const { return m_currentLocationCoordinate; }
    // Setting a coordinate before the view loads makes the show mode for it.
    double latitude() const { return m_currentLocationCoordinate.latitude; }
    void setLatitude(double latitude);
    double longitude() const { return m_currentLocationCoordinate.longitude; }
    void setLongitude(double longitude);

    platform::ui::MapView *mapView() const { return m_mapView; }
    std::shared_ptr<platform::ui::MapPointAnnotation> annotation() const { return m_annotation; }
    // The send button of the send mode; none in the show mode.
    platform::ui::Button *sendButton() const { return m_sendButton; }
    // Whether the send mode made its location manager (location services were on).
    bool hasLocationManager() const { return m_hasLocationManager; }

    void viewDidLoad() override;

    // The map's reports while it shows the user.
    void mapViewDidUpdateUserLocation(platform::ui::MapView *mapView,
                                      const platform::LocationCoordinate &location) override;
    void mapViewDidFailToLocateUserWithError(platform::ui::MapView *mapView,
                                             const platform::LocationService::Failure &error) override;
    // The location permission's changes: an undecided one is asked for while in use.
    void locationManagerDidChangeAuthorizationStatus(platform::AuthorizationStatus status);

    // The send button's action.
    void sendLocation();

private:
    void startLocation();
    void removeToLocation(const platform::LocationCoordinate &location);
    void createAnnotationWithCoords(const platform::LocationCoordinate &location);
    void popScreen();

    LocationViewDelegate *m_delegate = nullptr;
    bool m_isSendLocation = true;
    bool m_hasLocationManager = false;
    bool m_sent = false;
    platform::LocationCoordinate m_currentLocationCoordinate;
    QString m_addressString;
    QPointer<platform::ui::MapView> m_mapView;
    QPointer<platform::ui::Button> m_sendButton;
    std::shared_ptr<platform::ui::MapPointAnnotation> m_annotation;
};
