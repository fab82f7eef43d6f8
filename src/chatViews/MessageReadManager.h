#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QPointer>
#include <QVariant>

#include "core/chat/MessageModel.h"

namespace platform::ui {
class NavigationController;
class PhotoBrowser;
} // namespace platform::ui

// What the chat screen opens of a message: pictures full screen in the photo browser, and the one
// voice message that plays (switching the playing marks of the tapped and the previous message and
// marking a received voice played, in the model and in the message's stored extension, so the mark
// survives a restart). It does not play the voice itself: the chat screen does, on its answer.
class MessageReadManager
{
public:
    // The previous and the current voice model (none once a tap stopped the voice).
    using UpdateCompletion = std::function<void(MessageModel *previous, MessageModel *current)>;

    static MessageReadManager &defaultManager();

    // Elements are pictures (QImage) or picture addresses (QUrl); a non-empty list replaces the
    // photos. The browser is presented from the key window's top screen, starting at the first photo.
    void showBrowserWithImages(const QList<QVariant> &images);
    const QList<QVariant> &photos() const { return m_photos; }
    // The browser of the last presentation while it shows.
    platform::ui::PhotoBrowser *photoBrowser() const;

    // For a voice model: a tap on the voice that plays stops it (the player too) and answers false;
    // any other tap makes it the playing voice and answers true. Kinds other than voice answer false
    // without calling `completion`. `model` is the caller's and is changed in place.
    bool prepareMessageAudioModel(MessageModel &model, const UpdateCompletion &completion);
    // Ends the playing voice: its model (a copy, marked not playing), or none when nothing plays.
    std::optional<MessageModel> stopMessageAudioModel();
    // The voice that plays now, by message id.
    QString playingMessageId() const;
    // The voice that plays now, by its key; an empty key when none plays.
    platform::ImMessageKey playingMessageKey() const;

private:
    MessageReadManager() = default;

    QList<QVariant> m_photos;
    std::optional<MessageModel> m_audioMessageModel;
    QPointer<platform::ui::NavigationController> m_photoNavigationController;
};
