/*
 * Lays out item buttons in a scrolling area, keeps track of the selected one and reports taps to a
 * delegate. showInView() makes the buttons, places them row by row, sizes the area and the menu to
 * the content, and then selects the current index. A tap goes through menuButtonPressed(), which
 * selects and scrolls before it tells the delegate. Buttons are found again by tag, so the tags
 * tie a button to its item in the data.
 */
#include "widgets/QVSubMenuView.h"

#include <QLoggingCategory>

#include "platform/ui/ScrollView.h"
#include "widgets/QVWrongSelectButton.h"
#include "widgets/SubMenuViewDelegate.h"

using platform::ui::Control;
using platform::ui::ScrollView;
using platform::ui::View;

namespace {
Q_LOGGING_CATEGORY(lcSubMenu, "widgets.submenu", QtWarningMsg)

QList<QVSubMenuView *> &liveMenus()
{
    // The list holds plain pointers; they stay valid because the constructor enters each menu and
    // the destructor takes it out.
    static QList<QVSubMenuView *> menus;
    return menus;
}

// The item's title; an item that is not a dictionary shows an empty button.
QString itemName(const QVariant &item)
{
    if (item.metaType().id() != QMetaType::QVariantMap)
        return QString();
    const QVariant name = item.toMap().value(QStringLiteral("name"));
    return name.canConvert<QString>() ? name.toString() : QString();
}
} // namespace

QVSubMenuView::QVSubMenuView(const QRectF &frame, const QVariantList &data, QWidget *parent)
    : View(frame, parent), m_dataScource(data)
{
    liveMenus().append(this);
}

QVSubMenuView::~QVSubMenuView()
{
    liveMenus().removeOne(this);
}

// The delegate is a plain pointer that does not clear itself, so a menu outliving its delegate
// would otherwise call a destroyed object.
void QVSubMenuView::forgetDelegate(SubMenuViewDelegate *delegate)
{
    for (QVSubMenuView *menu : std::as_const(liveMenus()))
        if (menu->m_delegate == delegate)
            menu->m_delegate = nullptr;
}

void QVSubMenuView::setValuesForKeysWithDictionary(const QVariantMap &settings)
{
    using Setter = void (QVSubMenuView::*)(qreal);
    // These setters share one signature and can be looked up by key; isAverage takes a bool and is
    // handled apart.
    static const std::map<QString, Setter> distances{
        {QStringLiteral("maxHeight"), &QVSubMenuView::setMaxHeight},
        {QStringLiteral("leftDistanceW"), &QVSubMenuView::setLeftDistanceW},
        {QStringLiteral("topDistanceH"), &QVSubMenuView::setTopDistanceH},
        {QStringLiteral("menuDistanceH"), &QVSubMenuView::setMenuDistanceH},
        {QStringLiteral("menuDistanceW"), &QVSubMenuView::setMenuDistanceW},
    };
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QVariant &value = it.value();
        bool ok = false;
        const qreal number = value.toDouble(&ok);
        if (!ok && value.metaType().id() != QMetaType::Bool) {
            qCDebug(lcSubMenu, "setting %s: not a number", qPrintable(it.key()));
            continue;
        }
        // A number works as a flag too: 0 is false and any other value true.
        if (it.key() == u"isAverage")
            setIsAverage(value.metaType().id() == QMetaType::Bool ? value.toBool() : number != 0);
        else if (const auto setter = distances.find(it.key()); setter != distances.end())
            (this->*setter->second)(number);
        else
            qCDebug(lcSubMenu, "setting %s: not a menu setting", qPrintable(it.key()));
    }
}

qreal QVSubMenuView::availableWidth() const
{
    // Before the area exists, the menu's own width stands in for it. With a width of 320 and
    // margins of 15 the result is 290.
    const qreal areaWidth = m_contentScrollView ? m_contentScrollView->width() : width();
    return areaWidth - 2 * m_leftDistanceW;
}

void QVSubMenuView::showInView(View *host)
{
    if (m_contentScrollView)
        m_contentScrollView->removeFromSuperview();
    auto *area = new ScrollView(QRectF(0, 0, width(), m_maxHeight), this);
    m_contentScrollView = area;
    area->setClipsToBounds(true);
    area->setBackgroundColor(Qt::transparent);
    area->setShowsHorizontalScrollIndicator(false);
    area->setShowsVerticalScrollIndicator(false);

    // Style and title are set on all buttons first, since the placing loop below works from each
    // button's size as it then stands.
    QList<QVWrongSelectButton *> buttons;
    for (int i = 0; i < m_dataScource.size(); ++i) {
        auto *button = new QVWrongSelectButton(area);
        if (!m_menuDic.isEmpty())
            button->setValuesForKeysWithDictionary(m_menuDic);
        button->setTitle(itemName(m_dataScource.at(i)));
        button->addTarget(
            this, [this, button] { menuButtonPressed(button); }, Control::TouchUpInside);
        button->setTag(kMenuButtonTag + i);
        buttons.append(button);
    }

    const qreal available = availableWidth();
    qreal x = m_leftDistanceW;
    qreal y = m_topDistanceH;
    qreal h = 0;
    QList<QVWrongSelectButton *> row;
    for (QVWrongSelectButton *button : std::as_const(buttons)) {
        const QSizeF size = button->frame().size();
        // The gap after the button counts as part of its width. With 290 available, margin 15, gap
        // 10 and buttons 80 wide, x runs 15, 105, 195, 285; the fourth button would reach 375 and
        // starts a new row.
        if (m_directiontype == 0 && x + size.width() + m_menuDistanceW > available) {
            averageButtonWidthWith(row, x);
            x = m_leftDistanceW;
            y = y + h + m_menuDistanceH;
        }
        button->setFrame(QRectF(QPointF(x, y), size));
        row.append(button);
        x = x + size.width() + m_menuDistanceW;
        h = size.height();
    }
    // The content keeps the width of the rows as laid out, before the last row is stretched.
    const qreal contentWidth = x;
    // The flag decides only about this last row; rows closed by a wrap have been evened out
    // already.
    if (m_isAverage)
        averageButtonWidthWith(row, x);
    const qreal contentHeight = y + h + m_menuDistanceH;
    area->setContentSize(QSizeF(contentWidth, contentHeight));
    // Content lower than maxHeight shrinks the area and the menu to fit; higher content is cut to
    // maxHeight and scrolls.
    const qreal visibleHeight = contentHeight > m_maxHeight ? m_maxHeight : contentHeight;
    area->setFrame(QRectF(area->frame().topLeft(), QSizeF(area->width(), visibleHeight)));
    setFrame(QRectF(frame().topLeft(), QSizeF(width(), visibleHeight)));

    // This needs the final frames of the buttons and the area. Taps do not change m_currentIndex,
    // so showing the menu again returns to that index, not to the one last tapped.
    scrollButtonToVisibleWithIndex(m_currentIndex);
    area->show();
    if (host)
        host->addSubview(this);
}

void QVSubMenuView::averageButtonWidthWith(QList<QVWrongSelectButton *> &buttons, qreal oWidth)
{
    // A row is empty when there are no items or when the very first button is already too wide.
    if (buttons.isEmpty())
        return;
    // oWidth includes the left margin and a trailing gap, so both are added back. For three
    // buttons of 80 ending at 285, the free space is 290 - 285 + 10 + 15 = 30, so each grows by 10
    // and the last ends at 305, which is 15 short of 320.
    const qreal freeSpace = availableWidth() - oWidth + m_menuDistanceW + m_leftDistanceW;
    const qreal share = freeSpace / buttons.size();
    qreal x = m_leftDistanceW;
    for (QVWrongSelectButton *button : std::as_const(buttons)) {
        const QRectF old = button->frame();
        button->setFrame(QRectF(x, old.y(), old.width() + share, old.height()));
        x = button->frame().right() + m_menuDistanceW;
    }
    buttons.clear();
}

void QVSubMenuView::setSelectMenuAtIndex(int index)
{
    // The index is kept even without an area, but showInView() replaces it with m_currentIndex.
    m_selectIndex = index;
    if (!m_contentScrollView)
        return;
    for (QWidget *child : m_contentScrollView->subviews()) {
        const int tag = View::tagOf(child);
        if (tag < kMenuButtonTag)
            continue;
        if (auto *button = qobject_cast<QVWrongSelectButton *>(child))
            button->setSelected(tag == kMenuButtonTag + index);
        else if (auto *control = qobject_cast<Control *>(child))
            control->setSelected(tag == kMenuButtonTag + index);
    }
}

void QVSubMenuView::scrollButtonToVisibleWithIndex(int index)
{
    setSelectMenuAtIndex(index);
    QVWrongSelectButton *button = menuButtonAtIndex(index);
    if (!button)
        return;
    // The target is as wide as the area and starts one gap before the button, so the button comes
    // to the left edge where the content is long enough.
    const QRectF target(button->x() - m_menuDistanceW, 0, m_contentScrollView->width(),
                        m_contentScrollView->height());
    m_contentScrollView->scrollRectToVisible(target, true);
}

void QVSubMenuView::menuButtonPressed(QVWrongSelectButton *button)
{
    // A tap on the selected button neither scrolls nor reaches the delegate again.
    if (!button || button->isSelected())
        return;
    const int index = button->tag() - kMenuButtonTag;
    scrollButtonToVisibleWithIndex(index);
    if (m_delegate && m_delegate->responds(SubMenuViewDelegate::Operation::SubMenuSelectedClick)) {
        // The selection is already updated when the delegate is called. An item that is not a
        // dictionary arrives as an empty map.
        const QVariant item = m_dataScource.value(index);
        m_delegate->subMenuSelectedClickWithView(this, index, item.toMap());
    }
}

QVWrongSelectButton *QVSubMenuView::menuButtonAtIndex(int index) const
{
    // A negative index would give a tag below kMenuButtonTag, outside the range kept for menu
    // buttons.
    if (!m_contentScrollView || index < 0)
        return nullptr;
    for (QWidget *child : m_contentScrollView->subviews())
        if (View::tagOf(child) == kMenuButtonTag + index)
            return qobject_cast<QVWrongSelectButton *>(child);
    return nullptr;
}
