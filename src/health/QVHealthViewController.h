#pragma once

#include <QPointer>
#include <QVariantList>

#include "health/LineGraphView/QVLineGraphScrollView.h"
#include "health/QVHealthDataListViewController.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// The current pupil's health records, titled "健康档案": a header with the pupil's photo, name and one
// summary line that rates the latest record against the growth standard of the pupil's gender, and
// three tabs over the data area: the list of records, the height graph and the weight graph. The
// standard is requested first, the records when it has arrived; each shows its cached answer at once.
// "添加" opens the add form. A teacher sees only "暂无数据".
class QVHealthViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr int kMenuTagBase = 1000;
    static constexpr int kTipRecordsTag = 100;
    static constexpr int kTipStandardTag = 200;
    static constexpr int kTipLowerTag = 300;
    static constexpr qreal kHeaderHeight = 112;
    static constexpr qreal kMenuHeight = 30;
    static constexpr qreal kNoDataTipY = 300;

    explicit QVHealthViewController(QObject *parent = nullptr);
    ~QVHealthViewController() override;

    void viewDidLoad() override;

    void requestHealthStandardData();
    void requestHealthData();
    void refreshMenuSubView();
    void initDataView();
    void loadMenuSubView();
    void menuButtonPressed(platform::ui::Button *button);
    void addDataButtonPressed();

    int selectedIndex() const { return m_selectedIndex; }
    QVariantList healthData() const { return m_healthData; }
    QVariantList healthStandardData() const { return m_healthStandardData; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    platform::ui::Label *userHealthDescLabel() const { return m_userHealthDescLabel; }
    platform::ui::ImageView *userImageView() const { return m_userImageView; }
    platform::ui::View *menuView() const { return m_menuView; }
    platform::ui::View *dataContentView() const { return m_dataContentView; }
    platform::ui::View *tipView() const { return m_tipView; }
    platform::ui::View *animationBlockView() const { return m_animationBlockView; }
    QVHealthDataListViewController *healthDataListView() const { return m_healthDataListView; }
    QVLineGraphScrollView *heightLineGraphView() const { return m_heightLineGraphView; }
    QVLineGraphScrollView *weightLineGraphView() const { return m_weightLineGraphView; }

private:
    void layoutHeader();
    void layoutMenuView();
    void initStudentInfo();
    void removeMenuSubView();
    void loadGraph(int kind);
    QString standardCacheName() const;
    QString recordsCacheName() const;

    int m_selectedIndex = 0;
    QVariantList m_healthData;
    QVariantList m_healthStandardData;
    platform::ui::View *m_headerView = nullptr;
    platform::ui::ImageView *m_userImageView = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
    platform::ui::Label *m_userHealthDescLabel = nullptr;
    platform::ui::View *m_menuView = nullptr;
    platform::ui::View *m_animationBlockView = nullptr;
    platform::ui::View *m_dataContentView = nullptr;
    platform::ui::View *m_tipView = nullptr;
    QPointer<QVHealthDataListViewController> m_healthDataListView;
    QPointer<QVLineGraphScrollView> m_heightLineGraphView;
    QPointer<QVLineGraphScrollView> m_weightLineGraphView;
};
