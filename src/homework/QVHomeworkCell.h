#pragma once

#include <QPointer>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

class QVHomeworkCellDelegate;
class QVPreviewImageView;
class ZRMyViewController;

// One homework or activity: date and time, the finished count, the text (three lines at most in the
// list, whole as the detail's header), the picture that opens full size, and a tool bar with the
// finish and comment buttons. The row lays itself out with the same rule the list measures its height
// with (QVHomeworkList), so the two never disagree.
class QVHomeworkCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr int kFinishTag = 0;
    static constexpr int kCommentTag = 1;

    explicit QVHomeworkCell(const QString &reuseIdentifier = QStringLiteral("QVHomeworkCell"),
                            QWidget *parent = nullptr);
    ~QVHomeworkCell() override;

    // Fills and lays out the row for a screen as wide as the key window.
    void setViewWithNewsInfo(const QVariantMap &info, bool isDetail, bool isFinshed);
    // The two hairlines of the tool bar; the owner adds them once.
    void addToolLine();
    // What a press of a tool button reports.
    void toolButtonPressed(platform::ui::Button *button);

    QVariantMap info() const { return m_info; }
    QVHomeworkCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVHomeworkCellDelegate *delegate) { m_delegate = delegate; }
    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *controller);

    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *timeMHLabel() const { return m_timeMHLabel; }
    platform::ui::Label *finishCountLabel() const { return m_finishCountLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    QVPreviewImageView *courseImageView() const { return m_courseImageView; }
    platform::ui::View *bottomToolView() const { return m_bottomToolView; }
    platform::ui::Button *finishButton() const { return m_finishButton; }
    platform::ui::Button *commentButton() const { return m_commentButton; }

private:
    QVariantMap m_info;
    QVHomeworkCellDelegate *m_delegate = nullptr;
    QPointer<ZRMyViewController> m_pViewController;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_timeMHLabel = nullptr;
    platform::ui::Label *m_finishCountLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    QVPreviewImageView *m_courseImageView = nullptr;
    platform::ui::View *m_bottomToolView = nullptr;
    platform::ui::Button *m_finishButton = nullptr;
    platform::ui::Button *m_commentButton = nullptr;
};
