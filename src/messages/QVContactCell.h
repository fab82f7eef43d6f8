#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

class QVContactCellDelegate;

// A person row of the class address book: photo, name, and the phone, message and feed buttons. The
// address book fills it with a teacher or a pupil in browse mode (buttons by role) or forward mode
// (photo and name only); the wrong-question book's member picker fills it with photo and name only.
class QVContactCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVContactCell";
    static constexpr qreal kRowHeight = 44;
    enum ButtonIndex { kPhoneButton = 0, kMessageButton = 1, kWeiboButton = 2 };
    enum ContactType { kBrowseType = 0, kForwardType = 1 };
    // The hairlines beside the buttons: -1000 goes with the phone button, -2000 with the other two.
    static constexpr int kPhoneLineTag = -1000;
    static constexpr int kToolLineTag = -2000;

    explicit QVContactCell(const QString &reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                           QWidget *parent = nullptr);

    platform::ui::ImageView *userImageView() const { return m_userImageView; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    platform::ui::Button *phoneButton() const { return m_phoneButton; }
    platform::ui::Button *sendMessageButton() const { return m_sendMessageButton; }
    platform::ui::Button *userWeiboButton() const { return m_userWeiboButton; }
    platform::ui::View *phoneLine() const { return m_phoneLine; }
    platform::ui::View *toolLine() const { return m_toolLine; }
    bool isTeacher() const { return m_isTeacher; }
    void setIsTeacher(bool isTeacher) { m_isTeacher = isTeacher; }
    QVContactCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVContactCellDelegate *delegate) { m_delegate = delegate; }
    // The address the photo was asked from.
    QString photoUrl() const { return m_photoUrl; }

    // The address book's fill: a teacher "name - courseName" with the phone for everyone, a pupil
    // "name" with the phone only for a signed-in teacher; in forward mode no button at all.
    void setViewWithInfo(const QVariantMap &info, bool isTeacher, int contactType);
    // The member picker's fill: photo and name, no button whoever is signed in.
    void setViewWithInfo(const QVariantMap &info, bool isTeacher);

    // Tells the delegate the index of the button pressed.
    void toolButtonPressed(platform::ui::Button *button);

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    void fillNameAndPhoto(const QVariantMap &info, bool isTeacher);
    void showTools(bool phone, bool others);

    platform::ui::ImageView *m_userImageView = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
    platform::ui::Button *m_phoneButton = nullptr;
    platform::ui::Button *m_sendMessageButton = nullptr;
    platform::ui::Button *m_userWeiboButton = nullptr;
    platform::ui::View *m_phoneLine = nullptr;
    platform::ui::View *m_toolLine = nullptr;
    bool m_isTeacher = false;
    QVContactCellDelegate *m_delegate = nullptr;
    QString m_photoUrl;
};
