/*
 * Builds a scrolling row of pill buttons from a list of records and reports selections to one
 * delegate. Each button's tag carries its index, so neither a tap nor the recolouring needs a
 * separate button list. A tap and a call from outside both end in setSelectedIndex, which stores,
 * recolours and then notifies.
 */
#include "region/QVTopMenuControl.h"

#include "core/VariantValue.h"
#include "core/region/QVTopMenuLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

// Only the frame's position and width count; the height is always QVTopMenuLayout::kHeight.
QVTopMenuControl::QVTopMenuControl(const QRectF &frame, QWidget *parent)
    : View(QRectF(frame.x(), frame.y(), frame.width(), QVTopMenuLayout::kHeight), parent)
{
    initView();
}

QVTopMenuControl::QVTopMenuControl(const QRectF &frame, const QVariantList &menus, QWidget *parent)
    : QVTopMenuControl(frame, parent)
{
    setMenuTitles(menus);
}

QVTopMenuControl::~QVTopMenuControl() = default;

void QVTopMenuControl::initView()
{
    setBackgroundColor(QColor(240, 240, 240));
    addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width(), 0.5)));
}

QList<Button *> QVTopMenuControl::buttons() const
{
    QList<Button *> found;
    // Before setMenuTitles has run there is no row, and the result is empty. The tag test keeps
    // out other children of the scroll view.
    if (m_row)
        for (QWidget *child : m_row->subviews())
            if (auto *button = qobject_cast<Button *>(child); button && button->tag() >= kFirstButtonTag)
                found << button;
    return found;
}

void QVTopMenuControl::setMenuTitles(const QVariantList &menus)
{
    m_menuTitles = menus;
    m_row = new ScrollView(bounds());
    m_row->setBackgroundColor(Qt::transparent);
    m_row->setShowsHorizontalScrollIndicator(false);
    m_row->setShowsVerticalScrollIndicator(false);
    m_row->setTag(kRowTag);
    addSubview(m_row);
    const int count = int(menus.size());
    const qreal margin = QVTopMenuLayout::leftMargin(width(), count);
    for (int i = 0; i < count; ++i) {
        auto *button = new Button(QVTopMenuLayout::pillFrame(margin, i));
        // The third pill gets tag 1002, and menuButtonPressed turns it back into index 2.
        button->setTag(kFirstButtonTag + i);
        button->setClipsToBounds(true);
        button->setCornerRadius(QVTopMenuLayout::kPillHeight / 2);
        button->titleLabel()->setFont(Label::systemFont(13));
        button->setTitle(VariantValue::textValue(menus.at(i).toMap().value(QStringLiteral("title"))));
        button->setBackgroundColor(Qt::white);
        button->setTitleColor(Qt::darkGray);
        button->addTarget(
            this, [this](Button *sender) { menuButtonPressed(sender); }, Control::TouchUpInside);
        m_row->addSubview(button);
    }
    m_row->setContentSize(QSizeF(QVTopMenuLayout::contentWidth(margin, count), QVTopMenuLayout::kHeight));
}

void QVTopMenuControl::setSelectedIndex(qint64 index)
{
    // An index without a pill is still stored and reported, with the pills all left white. The
    // delegate is told of calls from code too, so one that calls back here from its handler would
    // recurse.
    m_selectedIndex = index;
    for (Button *button : buttons()) {
        const bool selected = button->tag() == index + kFirstButtonTag;
        button->setBackgroundColor(selected ? QVLook::tintColor() : QColor(Qt::white));
        button->setTitleColor(selected ? QColor(Qt::white) : QColor(Qt::darkGray));
    }
    if (m_delegate)
        m_delegate->topMenuControlClickedAtIndex(this, index);
}

void QVTopMenuControl::menuButtonPressed(Button *button)
{
    setSelectedIndex(button->tag() - kFirstButtonTag);
}
