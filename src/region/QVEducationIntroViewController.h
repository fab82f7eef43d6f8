#pragma once

#include <QVariantList>

#include "platform/ui/ScrollView.h"
#include "widgets/QVHomeSecondParentViewController.h"

namespace platform::ui {
class Button;
class TextField;
} // namespace platform::ui

// A region page: a school search over a grid of the sub-regions of one region, the cities of a
// province (level 2) or the districts of a city (level 3). A city opens the next region page, a
// district its school types (all its schools for a district whose code ends in 95 to 99); a search
// looks for schools across the region ("global").
class QVEducationIntroViewController : public QVHomeSecondParentViewController,
                                       public platform::ui::ScrollViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(qint64 levelCode READ levelCode WRITE setLevelCode)
    Q_PROPERTY(qint64 regionCode READ regionCode WRITE setRegionCode)

public:
    static constexpr qreal kSearchBandHeight = 44;

    explicit QVEducationIntroViewController(QObject *parent = nullptr);
    ~QVEducationIntroViewController() override;

    qint64 levelCode() const { return m_levelCode; }
    void setLevelCode(qint64 level) { m_levelCode = level; }
    qint64 regionCode() const { return m_regionCode; }
    void setRegionCode(qint64 code) { m_regionCode = code; }
    platform::ui::TextField *searchText() const { return m_searchText; }
    platform::ui::ScrollView *myScrollView() const { return m_myScrollView; }
    QVariantList dataArr() const { return m_dataArr; }
    QList<platform::ui::Button *> regionButtons() const;
    int finishedLoads() const { return m_finishedLoads; }

    void viewDidLoad() override;

    void loadDefaultData();
    void layoutContentView();
    void requestRegionData();
    void requestRegionDataWithLevel(qint64 level, qint64 code);
    void dealRegionData(const QVariantList &regions);
    void layoutScrollerContentView();
    void menubuttonPressed(platform::ui::Button *button);
    bool textFieldShouldReturn(platform::ui::TextField *textField);

    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

private:
    qint64 m_levelCode = 0;
    qint64 m_regionCode = 0;
    platform::ui::TextField *m_searchText = nullptr;
    platform::ui::ScrollView *m_myScrollView = nullptr;
    QVariantList m_dataArr;
    int m_finishedLoads = 0;
};
