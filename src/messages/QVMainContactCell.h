#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

class QVMainContactCellDelegate;

// A person row of the contact books: photo button, name, phone button and message button. The class
// contacts book fills it with a teacher or a student, the whole-school address book with a school
// contact; either way the buttons hand the row's record to the delegate.
class QVMainContactCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 44;
    enum ButtonIndex { kPhoneButton = 0, kMessageButton = 1, kPhotoButton = 2 };
    // Two marks of the row that only the class contacts book hides: the hairline under the name and
    // the one above it.
    static constexpr int kBottomLineTag = -1000;
    static constexpr int kTopLineTag = -2000;
    // A school contact has no photo: its name starts where the text of the rows around it starts, at
    // the list's separator inset.
    static constexpr qreal kSchoolContactNameX = 15;

    explicit QVMainContactCell(const QString &reuseIdentifier = QStringLiteral("QVMainContactCell"),
                               QWidget *parent = nullptr);

    platform::ui::Button *userImageButton() const { return m_userImageButton; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    platform::ui::Button *phoneButton() const { return m_phoneButton; }
    platform::ui::Button *messageButton() const { return m_messageButton; }
    // The record of the row, with "isTeacher" (1 or 0) after a contacts-book fill.
    QVariantMap info() const { return m_info; }
    bool isTeacher() const { return m_isTeacher; }
    void setIsTeacher(bool isTeacher) { m_isTeacher = isTeacher; }
    QVMainContactCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVMainContactCellDelegate *delegate) { m_delegate = delegate; }
    // The address the photo was asked from.
    QString photoUrl() const { return m_photoUrl; }

    // A teacher ("name - courseName", the teacher's photo, the phone always) or a student ("name",
    // the student's photo, the phone only for a signed-in teacher) of the class contacts book.
    void setViewWithInfo(const QVariantMap &info, bool isTeacher);
    // A contact of the whole-school address book: "name - department", no photo.
    void setViewWithSchoolContactInfo(const QVariantMap &info);

    void imageButtonPressed();
    void phoneButtonPressed();
    void messageButtonPressed();

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void tellDelegate(int index);

    platform::ui::Button *m_userImageButton = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
    platform::ui::Button *m_phoneButton = nullptr;
    platform::ui::Button *m_messageButton = nullptr;
    platform::ui::View *m_bottomLine = nullptr;
    platform::ui::View *m_topLine = nullptr;
    QVariantMap m_info;
    bool m_isTeacher = false;
    bool m_schoolContact = false;
    QVMainContactCellDelegate *m_delegate = nullptr;
    QString m_photoUrl;
};
