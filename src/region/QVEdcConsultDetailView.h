#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Label;
class View;
} // namespace platform::ui

// One consulting question: its title, asker and text above, its answers below ("暂无回复" once the
// server has answered without any). Only a question record is taken: any other answer changes nothing
// and is not cached. The page shows no reply bar of its own; a bar given one (inputBarView) replies
// through it, under the user's name.
class QVEdcConsultDetailView : public ZRMyViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public QVInputBarViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 questionId READ questionId WRITE setQuestionId)

public:
    static constexpr const char *kTitle = "咨询详情";
    static constexpr const char *kSendingText = "发送...";
    static constexpr int kSeparatorTag = -1000;

    explicit QVEdcConsultDetailView(QObject *parent = nullptr);
    ~QVEdcConsultDetailView() override;

    qint64 questionId() const { return m_questionId; }
    void setQuestionId(qint64 questionId) { m_questionId = questionId; }
    QVariantMap questionData() const { return m_questionData; }
    QVariantList answerList() const { return m_answerList; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *headQuestionView() const { return m_headQuestionView; }
    platform::ui::Label *questionTitleLabel() const { return m_questionTitleLabel; }
    platform::ui::Label *questionCreateUserLabel() const { return m_questionCreateUserLabel; }
    platform::ui::Label *questionContentLabel() const { return m_questionContentLabel; }
    QVInputBarView *inputBarView() const { return m_inputBarView; }
    void setInputBarView(QVInputBarView *bar);
    // How many of the page's loads have ended, with an answer of any kind or a failure.
    int finishedLoads() const { return m_finishedLoads; }

    void loadView() override;
    void viewDidLoad() override;

    void requestRegionConsultDetailInfo();
    void layoutTopQuestionView();
    void replyThisQuestionWithText(const QString &text);

    void inputBarView(QVInputBarView *inputBarView, const QString &sendWithText) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

private:
    void showQuestion(const QVariantMap &question);

    qint64 m_questionId = 0;
    QVariantMap m_questionData;
    QVariantList m_answerList;
    platform::ui::TableView *m_myTableView = nullptr;
    QPointer<platform::ui::View> m_headQuestionView;
    platform::ui::Label *m_questionTitleLabel = nullptr;
    platform::ui::Label *m_questionCreateUserLabel = nullptr;
    platform::ui::View *m_questionContentView = nullptr;
    platform::ui::Label *m_questionContentLabel = nullptr;
    QPointer<QVInputBarView> m_inputBarView;
    int m_finishedLoads = 0;
};
