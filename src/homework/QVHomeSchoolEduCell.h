#pragma once

#include <functional>

#include <QPointer>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

class QVPreviewImageView;
class ZRMyViewController;

// A card of the older homework list: date and time, the course on the row's colour, the teacher, the
// text, one picture that opens full size, the teacher's delete button and a tool bar with the finish
// and comment buttons. It lays itself out with the rule the list measures it with (QVOlderHomework).
class QVHomeSchoolEduCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // The card and the pressed button's tag: 0 finish, 1 comment, -100 delete.
    using ClickBlock = std::function<void(QVHomeSchoolEduCell *cell, int clickAtIndex)>;

    explicit QVHomeSchoolEduCell(const QString &reuseIdentifier = QStringLiteral("QVHomeSchoolEduCell"),
                                 QWidget *parent = nullptr);
    ~QVHomeSchoolEduCell() override;

    // Fills and lays out the card of `row` for a screen as wide as the key window.
    void setViewWithNewsInfo(const QVariantMap &info, int section, int row);
    // The two hairlines of the tool bar; the owner adds them once.
    void addToolLine();

    QVariantMap info() const { return m_info; }
    bool didFinished() const { return m_didFinished; }
    void setDelegate(ClickBlock delegate) { m_delegate = std::move(delegate); }
    void setPViewController(ZRMyViewController *controller);

    platform::ui::View *leftColorView() const { return m_leftColorView; }
    platform::ui::Label *dateLabel() const { return m_dateLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *courseNameLabel() const { return m_courseNameLabel; }
    platform::ui::Label *teacherNameLabel() const { return m_teacherNameLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    QVPreviewImageView *courseImageView() const { return m_courseImageView; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }
    platform::ui::View *bottomToolView() const { return m_bottomToolView; }
    platform::ui::Button *finishButton() const { return m_finishButton; }
    platform::ui::Button *commentButton() const { return m_commentButton; }

private:
    void buttonPressed(platform::ui::Button *button);

    QVariantMap m_info;
    bool m_didFinished = false;
    ClickBlock m_delegate;
    QPointer<ZRMyViewController> m_pViewController;
    platform::ui::View *m_leftColorView = nullptr;
    platform::ui::Label *m_dateLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_courseNameLabel = nullptr;
    platform::ui::Label *m_teacherNameLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    QVPreviewImageView *m_courseImageView = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
    platform::ui::View *m_bottomToolView = nullptr;
    platform::ui::Button *m_finishButton = nullptr;
    platform::ui::Button *m_commentButton = nullptr;
};
