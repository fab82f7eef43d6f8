/*
 * Presents pictures in a photo browser and keeps the state of the one voice message that plays;
 * the two jobs share an object but no data. For a voice, the tapped model's own isPlaying mark
 * decides between start and stop, and a copy of the started model is kept as the previous one for
 * the next tap. Callers therefore have to carry the marks handed to the completion back into their
 * own models. An old voice left marked as playing would take its next tap as a stop.
 */
#include "chatViews/MessageReadManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include "chatViews/IMCDDeviceManager.h"
#include "platform/services/ImClient.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Window.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVSavePicture.h"

using namespace platform::ui;

namespace {
const QString kReadManagerPlayedKey = QStringLiteral("isPlayed");

// The browser's action button: the picture shown can be kept in the photo library.
void offerToSavePhoto(const QImage &photo)
{
    ActionSheet *sheet =
        ActionSheet::create(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("保存图片")});
    sheet->setCallback([sheet, photo](int index) {
        if (index == sheet->firstOtherButtonIndex())
            QVSavePicture::saveToPhotoLibrary(photo, QCoreApplication::instance());
    });
    sheet->show();
}
} // namespace

MessageReadManager &MessageReadManager::defaultManager()
{
    static MessageReadManager manager;
    return manager;
}

// Finds the browser through the first controller of the last navigation controller. The guarded
// pointer turns null once that controller is destroyed, so a closed browser gives null and not a
// dangling pointer.
PhotoBrowser *MessageReadManager::photoBrowser() const
{
    if (!m_photoNavigationController || m_photoNavigationController->viewControllers().isEmpty())
        return nullptr;
    auto *screen =
        qobject_cast<QVPhotoBrowserScreen *>(m_photoNavigationController->viewControllers().first());
    return screen ? screen->photoBrowser() : nullptr;
}

// An empty list keeps the earlier photos and presents them again. A non-empty list replaces them
// even when nothing in it can be shown, and the browser then opens with no photos. The photos are
// stored before the window check, so they change even when nothing can be presented.
void MessageReadManager::showBrowserWithImages(const QList<QVariant> &images)
{
    if (!images.isEmpty()) {
        QList<QVariant> photos;
        for (const QVariant &image : images) {
            // Anything but a picture or an address has no photo to show.
            if (image.metaType() == QMetaType::fromType<QImage>() ||
                image.metaType() == QMetaType::fromType<QUrl>())
                photos << image;
        }
        m_photos = photos;
    }
    Window *window = Window::keyWindow();
    if (!window || !window->rootViewController())
        return;
    // The walk ends at the screen that presents nothing itself, so the browser goes above anything
    // already presented.
    ViewController *top = window->rootViewController();
    while (top->presentedViewController())
        top = top->presentedViewController();
    // The setup callback holds its own copy, so a later call that replaces m_photos does not reach
    // this browser.
    const QList<QVariant> photos = m_photos;
    auto *screen = new QVPhotoBrowserScreen([photos](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        browser->setDisplaysActionButton(true);
        browser->setHidesControlsWhenIdle(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        QPointer<PhotoBrowser> guarded(browser);
        browser->setActionHandler([guarded](int index) {
            if (guarded)
                offerToSavePhoto(guarded->photoImage(index));
        });
        browser->setPhotoItems(photos);
        browser->setCurrentIndex(0);
    });
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    m_photoNavigationController = navigation;
    top->presentViewController(navigation, true);
}

// With voice A playing and B tapped, the completion gets a copy of A marked not playing and B
// marked playing. With A tapped again it gets A's copy and null, and the player stops. The
// previous pointer refers to a local copy, so it must not be kept after the completion returns.
bool MessageReadManager::prepareMessageAudioModel(MessageModel &model, const UpdateCompletion &completion)
{
    if (model.type != platform::ImMessageBody::Voice)
        return false;
    std::optional<MessageModel> previous = m_audioMessageModel;
    if (previous)
        previous->isPlaying = false;
    bool starts = false;
    if (model.isPlaying) {
        model.isPlaying = false;
        m_audioMessageModel.reset();
        IMCDDeviceManager::sharedInstance().stopPlaying();
    } else {
        model.isPlaying = true;
        starts = true;
        if (!model.isPlayed) {
            model.isPlayed = true;
            // A message with an empty extension gets only the model's mark; nothing is written to
            // the store for it.
            if (!model.message.ext.isEmpty() && !model.message.ext.value(kReadManagerPlayedKey).toBool()) {
                model.message.ext.insert(kReadManagerPlayedKey, true);
                platform::ImClient::instance().updateMessageExtToDB(model.message);
            }
        }
        // Copied last, so the stored model carries both new marks.
        m_audioMessageModel = model;
    }
    if (completion)
        completion(previous ? &*previous : nullptr, starts ? &model : nullptr);
    return starts;
}

// Changes only the state kept here and leaves the player alone. The stored model is dropped even
// if it was not playing, so a second call returns none.
std::optional<MessageModel> MessageReadManager::stopMessageAudioModel()
{
    if (!m_audioMessageModel || m_audioMessageModel->type != platform::ImMessageBody::Voice)
        return std::nullopt;
    MessageModel stopped = *m_audioMessageModel;
    m_audioMessageModel.reset();
    const bool wasPlaying = stopped.isPlaying;
    stopped.isPlaying = false;
    if (!wasPlaying)
        return std::nullopt;
    return stopped;
}

platform::ImMessageKey MessageReadManager::playingMessageKey() const
{
    return m_audioMessageModel && m_audioMessageModel->isPlaying ? m_audioMessageModel->key()
                                                                 : platform::ImMessageKey{};
}

QString MessageReadManager::playingMessageId() const
{
    return m_audioMessageModel && m_audioMessageModel->isPlaying ? m_audioMessageModel->messageId()
                                                                 : QString();
}
