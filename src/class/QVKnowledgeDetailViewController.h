#pragma once

#include <memory>

#include <QVariantMap>

#include "widgets/QVChangeRequest.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class Label;
class ScrollView;
} // namespace platform::ui

class QVPreviewImageView;

// One knowledge point: its name, time, picture (when it has one) and text, and for a teacher the
// delete button. An id the server does not know answers "数据不存在或已被删除". The delete runs on a
// request of its own (a second press waits for it to end) and counts only when the server takes it:
// then the opener's block runs and the screen closes; otherwise the failure text shows and it stays.
class QVKnowledgeDetailViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr int kContainerTag = -1000;
    static constexpr int kMissingAlertTag = -500;
    static constexpr qreal kHeaderHeight = 60;

    explicit QVKnowledgeDetailViewController(QObject *parent = nullptr);
    ~QVKnowledgeDetailViewController() override;

    qint64 dataId() const { return m_dataId; }
    void setDataId(qint64 dataId) { m_dataId = dataId; }

    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }
    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    QVPreviewImageView *contentImageView() const { return m_contentImageView; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    QVariantMap currentContentInfo() const { return m_currentContentInfo; }
    bool isDeleting() const { return m_delete.isRunning(); }

    void viewDidLoad() override;
    void requestData();
    void dealBaseViewWithData(const QVariant &data);
    void deleteButtonPressed();
    void sureDelete();

private:
    qint64 m_dataId = 0;
    QVariantMap m_currentContentInfo;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    QVPreviewImageView *m_contentImageView = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    QVChangeRequest m_delete;
};
