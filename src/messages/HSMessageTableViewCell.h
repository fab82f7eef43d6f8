#pragma once

#include <functional>

#include <QImage>
#include <QPointer>
#include <QVariantMap>

#include "core/messages/HSMessageCellModel.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

class HSMessageCellDelegate;

// One message of the class chat or of a private conversation: an optional time row, the sender's
// avatar, others' names, and a bubble holding the text, a 100 × 100 picture or the voice symbol
// with the clip's length beside it. Own messages sit on the right in grey, others' on the left in
// blue. A long press on the bubble opens the edit menu of the message's kind (HSMessageCellModel).
class HSMessageTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "HSMessageTableViewCell";
    static constexpr qreal kAvatarSide = 40;

    explicit HSMessageTableViewCell(QWidget *parent = nullptr);
    ~HSMessageTableViewCell() override;

    HSMessageCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(HSMessageCellDelegate *delegate) { m_delegate = delegate; }

    // Fills the row for the class chat ("time", pictures in "chat") or a private conversation
    // ("timeSend", pictures in "message"); `previous` is the record above, null for the first row.
    void setCellViewWithInfo(const QVariantMap &info, const QVariantMap *previous, int index);
    void setCellViewWithPrivteInfo(const QVariantMap &info, const QVariantMap *previous, int index);
    // The bubble's tap goes to the host.
    void addTarget(QObject *owner, std::function<void(platform::ui::Button *)> action);

    QVariantMap userInfo() const { return m_userInfo; }
    platform::ui::Button *userImageView() const { return m_userImageView; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Button *contentButton() const { return m_contentButton; }
    platform::ui::Label *voiceLengthLabel() const { return m_voiceLengthLabel; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    bool isOwnMessage() const { return m_own; }
    // Whether the message's picture has arrived (its placeholder shows until then).
    bool isPictureLoaded() const { return m_pictureLoaded; }

    // The menu of the long press, shown at the bubble; what it offers by kind and loading state.
    void handleLongPress();
    QList<platform::ui::MenuController::MenuItem> getMenuItems() const;
    void pasteButtonClick();
    void sendToOtherClick();
    void saveImgClick();
    void voiceClick();
    void hiddenMenu();

    static QByteArray jpegData(const QImage &image);

private:
    void fill(const QVariantMap &info, const QVariantMap *previous, int index, bool privateConversation);
    void loadPicture(const QString &url);

    HSMessageCellDelegate *m_delegate = nullptr;
    QVariantMap m_userInfo;
    bool m_own = false;
    bool m_pictureLoaded = false;
    QImage m_picture;
    QString m_pictureUrl;
    std::function<void()> m_cancelPicture;
    platform::ui::Button *m_userImageView = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Button *m_contentButton = nullptr;
    platform::ui::Label *m_voiceLengthLabel = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
};
