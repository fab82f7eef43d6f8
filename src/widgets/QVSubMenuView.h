#pragma once

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class QVWrongSelectButton;
class SubMenuViewDelegate;

// A list of choices shown as small rounded buttons (QVWrongSelectButton) in a scrolling area, exactly one
// of them selected. Made from item dictionaries: a button shows its item's "name"; the other keys belong
// to the caller and come back untouched to the delegate.
//
// The buttons flow into rows that wrap at the menu's width (directiontype 0) or stand in one row that
// scrolls sideways (any other value). The menu takes the height of its content up to maxHeight; taller
// content scrolls. Settings take effect at the next showInView.
//
// Tags: the button of item i carries kMenuButtonTag + i; tags from kMenuButtonTag up inside the
// scrolling area mark menu buttons.
class QVSubMenuView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kMenuButtonTag = 1000;

    QVSubMenuView(const QRectF &frame, const QVariantList &data, QWidget *parent = nullptr);
    ~QVSubMenuView() override;

    // The area that holds the buttons; none before showInView.
    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    QVariantList dataScource() const { return m_dataScource; }
    // The index last selected (-1 before any selection).
    int selectIndex() const { return m_selectIndex; }

    bool isAverage() const { return m_isAverage; }
    void setIsAverage(bool average) { m_isAverage = average; }
    qreal leftDistanceW() const { return m_leftDistanceW; }
    void setLeftDistanceW(qreal distance) { m_leftDistanceW = distance; }
    qreal topDistanceH() const { return m_topDistanceH; }
    void setTopDistanceH(qreal distance) { m_topDistanceH = distance; }
    qreal menuDistanceH() const { return m_menuDistanceH; }
    void setMenuDistanceH(qreal distance) { m_menuDistanceH = distance; }
    qreal menuDistanceW() const { return m_menuDistanceW; }
    void setMenuDistanceW(qreal distance) { m_menuDistanceW = distance; }
    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal height) { m_maxHeight = height; }
    int directiontype() const { return m_directiontype; }
    void setDirectiontype(int type) { m_directiontype = type; }
    // Style applied to every button (see QVWrongSelectButton::setValuesForKeysWithDictionary).
    QVariantMap menuDic() const { return m_menuDic; }
    void setMenuDic(const QVariantMap &style) { m_menuDic = style; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    SubMenuViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(SubMenuViewDelegate *delegate) { m_delegate = delegate; }

    // Sets the layout settings named by the keys ("isAverage", "maxHeight", "leftDistanceW",
    // "topDistanceH", "menuDistanceH", "menuDistanceW"); values are numbers. Other keys are skipped.
    void setValuesForKeysWithDictionary(const QVariantMap &settings);

    // Builds the area and the buttons, selects and scrolls to currentIndex, and adds the menu to `host`.
    // Showing again rebuilds the buttons with the settings of now.
    void showInView(platform::ui::View *host);
    // Selects the button of `index` and scrolls it into view; the delegate is not told.
    void scrollButtonToVisibleWithIndex(int index);
    // Marks the button of `index` selected and every other menu button not selected.
    void setSelectMenuAtIndex(int index);
    // Stretches one row so that it ends flush with the right margin: the free space after `oWidth` (the
    // row's end position, trailing gap included) is shared equally. Empties `buttons`.
    void averageButtonWidthWith(QList<QVWrongSelectButton *> &buttons, qreal oWidth);
    // The buttons' tap action: picks the button's item unless it is selected already.
    void menuButtonPressed(QVWrongSelectButton *button);

    // The menu button of `index`, if shown.
    QVWrongSelectButton *menuButtonAtIndex(int index) const;

    // Forgets a delegate in every menu (its destructor calls this).
    static void forgetDelegate(SubMenuViewDelegate *delegate);

private:
    qreal availableWidth() const;

    QPointer<platform::ui::ScrollView> m_contentScrollView;
    QVariantList m_dataScource;
    int m_selectIndex = -1;
    bool m_isAverage = true;
    qreal m_leftDistanceW = 15;
    qreal m_topDistanceH = 15;
    qreal m_menuDistanceH = 15;
    qreal m_menuDistanceW = 10;
    qreal m_maxHeight = 250;
    int m_directiontype = 0;
    QVariantMap m_menuDic;
    int m_currentIndex = 0;
    SubMenuViewDelegate *m_delegate = nullptr;
};
