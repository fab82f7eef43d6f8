#pragma once

#include <QPointer>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
class ViewController;
} // namespace platform::ui

class QVPreviewImageView;
class QVWrongTableViewCellDelegate;

// One wrong question: a coloured bar with the exam's name and the time, the typical mark and (for
// teachers) the typical switch, the question and the answer each with its picture, and a tool bar with
// the comment count and either the author or "删除". The detail screen shows it without the tool bar.
//
// Its height and its layout come from one measuring function (layoutWithInfo), so the table's row
// height and the row's own frames always agree.
class QVWrongTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVWrongTableViewCell";
    static constexpr qreal kTextTop = 45;
    static constexpr qreal kTextLeft = 60;
    static constexpr qreal kPictureHeight = 90;
    static constexpr qreal kPictureStep = 100;
    static constexpr qreal kToolHeight = 35;
    static constexpr int kQuestionPictureTag = 1000;
    static constexpr int kAnswerPictureTag = 1001;

    // Where everything of a record goes at a screen width: the text heights and the tops of the
    // pictures (-1 without), the answer, the tool bar, and the whole height.
    struct Layout
    {
        qreal questionHeight = 0;
        qreal questionPictureY = -1;
        qreal answerY = 0;
        qreal answerHeight = 0;
        qreal answerPictureY = -1;
        qreal toolY = 0;
        qreal height = 0;
    };

    explicit QVWrongTableViewCell(QWidget *parent = nullptr);

    static Layout layoutWithInfo(const QVariantMap &info, bool showTool, qreal width);
    static qreal cellHeightWithInfo(const QVariantMap &info, bool showTool = true);
    // The text fonts the heights are measured in.
    static QFont textFont();

    void setViewWithInfo(const QVariantMap &info, int row, bool showTool = true);
    // 0: "删除" (report 1); 1: the author's name (report 2).
    void setRightButtonWithState(int state);
    void addBottomLine();

    QVWrongTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVWrongTableViewCellDelegate *delegate) { m_delegate = delegate; }
    platform::ui::ViewController *pViewController() const { return m_pViewController; }
    void setPViewController(platform::ui::ViewController *controller);
    // Whether the typical switch is offered: to teachers only.
    void setTypicalSwitchShown(bool shown);

    const QVariantMap &cellInfo() const { return m_cellInfo; }
    int cellState() const { return m_cellState; }
    platform::ui::Label *questionTitleLabel() const { return m_questionTitleLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *questionContentLabel() const { return m_questionContentLabel; }
    platform::ui::Label *answerTipLabel() const { return m_answerTipLabel; }
    platform::ui::Label *answerContentLabel() const { return m_answerContentLabel; }
    platform::ui::Label *typicalSignView() const { return m_typicalSignView; }
    platform::ui::View *bottomToolView() const { return m_bottomToolView; }
    platform::ui::Button *wrongCommentButton() const { return m_wrongCommentButton; }
    platform::ui::Button *toolRightButton() const { return m_toolRightButton; }
    platform::ui::Button *topButton() const { return m_topButton; }
    QVPreviewImageView *pictureView(bool answer) const;

    void commentButtonPressed();
    void toolRightButtonPressed();
    void topButtonPressed();

private:
    void report(int operation);

    QVWrongTableViewCellDelegate *m_delegate = nullptr;
    QPointer<platform::ui::ViewController> m_pViewController;
    QVariantMap m_cellInfo;
    int m_cellState = 0;
    qreal m_width = 0;
    platform::ui::View *m_leftColorView = nullptr;
    platform::ui::Label *m_questionTitleLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Label *m_questionTipLabel = nullptr;
    platform::ui::Label *m_questionContentLabel = nullptr;
    platform::ui::Label *m_answerTipLabel = nullptr;
    platform::ui::Label *m_answerContentLabel = nullptr;
    platform::ui::Label *m_typicalSignView = nullptr;
    platform::ui::Button *m_topButton = nullptr;
    platform::ui::View *m_bottomToolView = nullptr;
    platform::ui::Button *m_wrongCommentButton = nullptr;
    platform::ui::Button *m_toolRightButton = nullptr;
    bool m_typicalSwitchShown = false;
};
