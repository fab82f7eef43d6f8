#pragma once

#include <QPointer>
#include <QVariantList>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class ScrollView;
} // namespace platform::ui

class QVTopMenuControl;

// Told every selection of the top menu, also of the pill already selected.
class QVTopMenuControlDelegate
{
public:
    virtual ~QVTopMenuControlDelegate() = default;
    virtual void topMenuControlClickedAtIndex(QVTopMenuControl *control, qint64 index) = 0;

protected:
    QVTopMenuControlDelegate() = default;
};

// The public pages container's row of pills, one per sub-item titled with its "title", 40 points high
// on a light grey band: centred while they fit, else scrolling from 5 points in. The selected pill is
// filled with the tint and titled in white.
class QVTopMenuControl : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kRowTag = -1000;
    static constexpr int kFirstButtonTag = 1000;

    explicit QVTopMenuControl(const QRectF &frame, QWidget *parent = nullptr);
    QVTopMenuControl(const QRectF &frame, const QVariantList &menus, QWidget *parent = nullptr);
    ~QVTopMenuControl() override;

    void setDelegate(QVTopMenuControlDelegate *delegate) { m_delegate = delegate; }
    QVariantList menuTitles() const { return m_menuTitles; }
    void setMenuTitles(const QVariantList &menus);
    qint64 selectedIndex() const { return m_selectedIndex; }
    // Selects the pill and tells the delegate.
    void setSelectedIndex(qint64 index);
    void menuButtonPressed(platform::ui::Button *button);

    platform::ui::ScrollView *buttonRow() const { return m_row; }
    QList<platform::ui::Button *> buttons() const;

private:
    void initView();

    QVTopMenuControlDelegate *m_delegate = nullptr;
    QVariantList m_menuTitles;
    qint64 m_selectedIndex = 0;
    platform::ui::ScrollView *m_row = nullptr;
};
