#include "app/QVAppShutdown.h"

#include <QApplication>
#include <QSet>
#include <QVariantAnimation>
#include <QWidget>

#include "app/QVAppDelegate.h"
#include "chatViews/IMCDDeviceManager.h"
#include "core/resources/QVDownloadHndler.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/FrontCamera.h"
#include "platform/media/MovieFetch.h"
#include "platform/media/ProximitySensor.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/LocationService.h"
#include "platform/services/PhoneCallCenter.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PushService.h"
#include "platform/services/RememberedPasswordStore.h"
#include "platform/services/ShareKit.h"
#include "platform/services/WeChatBridge.h"
#include "resources/QVUploadHndler.h"

void QVAppShutdown::finishAnimations()
{
    // A move still running (or waiting for its delay) would otherwise end while its view is being
    // destroyed, and its completion (a view taken from a screen that is going) would run inside the
    // window's destructor. Each is brought to its end now, while every view is whole; their
    // completions run as the moves are let go.
    QSet<QVariantAnimation *> ended;
    for (int round = 0; round < kFinishRounds; ++round) {
        QList<QVariantAnimation *> moving;
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QVariantAnimation *animation : top->findChildren<QVariantAnimation *>())
                if (!ended.contains(animation))
                    moving << animation;
        if (moving.isEmpty())
            return;
        for (QVariantAnimation *animation : std::as_const(moving)) {
            ended.insert(animation);
            // One that repeats for ever (a spinner) has no end to bring it to.
            if (animation->totalDuration() < 0) {
                animation->stop();
                continue;
            }
            if (animation->state() != QAbstractAnimation::Running)
                animation->start();
            animation->setCurrentTime(animation->totalDuration());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void QVAppShutdown::run(std::unique_ptr<QVAppDelegate> delegate)
{
    if (delegate)
        delegate->applicationWillTerminate();
    finishAnimations();
    // The delegate leaves the services' listener lists as it goes, so it goes before them.
    delegate.reset();
    releaseServices();
    // The last changes to the settings are written: those still held by the start (the app ended
    // before its first frame) and those waiting for a turn of the event loop that will not come.
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.release();
    defaults.synchronizeNow();
}

void QVAppShutdown::releaseServices()
{
    // Users of other services first: the device manager watches the proximity sensor, the upload
    // queue keeps its journal in a database.
    IMCDDeviceManager::resetSharedInstance();
    QVUploadHndler::resetSharedUploadHndler();
    platform::ImClient::setInstance(nullptr);
    platform::PushService::setInstance(nullptr);
    platform::LocalNotificationService::setInstance(nullptr);
    platform::Analytics::setInstance(nullptr);
    platform::ShareKit::setInstance(nullptr);
    platform::WeChatBridge::setInstance(nullptr);
    platform::RememberedPasswordStore::setInstance(nullptr);
    platform::LocationService::setInstance(nullptr);
    platform::PhotoLibrary::setInstance(nullptr);
    platform::PhoneCallCenter::setInstance(nullptr);
    platform::PrivacyAuthorization::setInstance(nullptr);
    platform::media::FrontCamera::setInstance(nullptr);
    platform::media::ProximitySensor::setInstance(nullptr);
    // The network goes last, after every service that may still cancel a request, and before the
    // application object: a transfer under way is freed by Qt's network thread as it ends, through
    // events the application delivers. Left to the application's destructor, they came when it was
    // already half gone, were dropped, and the transfers leaked.
    QVDownloadHndler::sharedDownloadHndler().pauseAll();
    platform::ImageLoader::releaseShared();
    platform::media::MovieFetch::releaseQueue();
    platform::HttpQueue::releaseShared();
}
