#pragma once

#include <QVariantMap>

#include "core/feed/QVCommentRowInfo.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

class QVBroadcastCommentCellDelegate;

// The row of one comment: the author's head picture, name and time, the text wrapped within the
// screen's width less 72 points, and a delete button for the comments the signed-in user may remove
// (a teacher's on every comment, anybody else's on their own). It is filled from a broadcast comment
// or from a class-star comment, whose records name their fields differently; the row keeps the record
// it shows, so its screen acts on that record and not on whatever sits at the row's index later.
class QVBroadcastCommentCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVBroadcastCommentCell";
    static constexpr const char *kPlaceholderImage = "defaultUserImage";
    static constexpr qreal kHeadSide = 40;
    static constexpr qreal kTextX = 60;
    static constexpr qreal kTextY = 40;

    explicit QVBroadcastCommentCell(const QString &reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                                    QWidget *parent = nullptr);
    ~QVBroadcastCommentCell() override;

    QVBroadcastCommentCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVBroadcastCommentCellDelegate *delegate) { m_delegate = delegate; }

    platform::ui::Button *headButton() const { return m_headButton; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }
    // The record the row shows, as it was given, and what was read from it.
    QVariantMap info() const { return m_info; }
    const QVCommentRowInfo &rowInfo() const { return m_rowInfo; }
    QString headUrl() const { return m_rowInfo.pictureUrl(); }

    // A broadcast comment ("createUserId", "createUserType", "createUserName", "createTime", ...).
    void setViewWithInfo(const QVariantMap &info);
    // A class-star comment ("userId", "userType", "userName", "time", ...).
    void setStarCommentViewWithInfo(const QVariantMap &info);

    // The delete button's action.
    void deleteButtonPressed();

private:
    void fill(const QVariantMap &info, const QVCommentRowInfo::Fields &fields);

    QVBroadcastCommentCellDelegate *m_delegate = nullptr;
    platform::ui::Button *m_headButton = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
    QVariantMap m_info;
    QVCommentRowInfo m_rowInfo;
};
