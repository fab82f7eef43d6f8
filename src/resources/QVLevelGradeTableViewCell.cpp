/*
 * Fills a table row with tappable buttons and reports which one was pressed. The constructor puts
 * one scroll view into the row and keeps it; each fill first empties the row through clearContent,
 * then builds either a single full-width button for row 0 or a strip of grade buttons with the
 * level's name above it. A tap ends in gradePressed, which gives the delegate the row index stored
 * by the last fill and the button's position.
 */
#include "resources/QVLevelGradeTableViewCell.h"

#include "core/VariantValue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "resources/LevelGradeDelegate.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// Negative, so it can't collide with the grade buttons' tags, which count up from 0.
constexpr int kLevelGradeLabelTag = -2100;

Button *levelGradeButton(const QRectF &frame, const QString &title, qreal fontSize)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(Qt::darkGray);
    button->titleLabel()->setFont(Label::systemFont(fontSize));
    button->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
    button->setTitleEdgeInsets(EdgeInsets{0, 15, 0, 0});
    return button;
}
} // namespace

QVLevelGradeTableViewCell::QVLevelGradeTableViewCell(qreal width, QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent), m_width(width)
{
    setSelectionStyle(SelectionStyle::None);
    m_scrollContentView = new ScrollView(QRectF(0, 0, width, 60));
    m_scrollContentView->setShowsHorizontalScrollIndicator(false);
    contentView()->addSubview(m_scrollContentView);
}

void QVLevelGradeTableViewCell::clearContent()
{
    QList<QWidget *> old = m_scrollContentView->subviews();
    if (auto *label = qobject_cast<View *>(contentView()->viewWithTag(kLevelGradeLabelTag))) {
        // deleteLater leaves the label in the view until the event loop runs; without its tag a
        // refill before then can't find this old label in place of the new one.
        label->setTag(0);
        old.append(label);
    }
    for (QWidget *child : old) {
        if (View::isDecoration(child))
            continue;
        // Hidden at once, because the deletion comes later and the old buttons would show among
        // the new ones until then.
        child->hide();
        child->deleteLater();
    }
}

void QVLevelGradeTableViewCell::setViewWithDictionary(const QVariantMap &level, int index)
{
    clearContent();
    m_index = index;
    const QString name = VariantValue::textValue(level.value(QStringLiteral("name")));
    if (index == 0) {
        m_scrollContentView->setFrame(QRectF(0, 0, m_width, 44));
        Button *all = levelGradeButton(QRectF(0, 0, m_width, 44), name, 14);
        all->setTag(0);
        all->addTarget(
            this, [this] { gradePressed(0); }, Control::TouchUpInside);
        m_scrollContentView->addSubview(all);
        m_scrollContentView->setContentSize(QSizeF(m_width, 0));
        return;
    }
    m_scrollContentView->setFrame(QRectF(0, 0, m_width, 60));
    const QVariantList grades = level.value(QStringLiteral("data")).toList();
    // On a screen 360 wide each button is 60 wide, so eight grades make a strip of 480 that
    // scrolls.
    const qreal width = UtilityFunc::mainScreenSize().width() / 6;
    const qreal fontSize = UtilityFunc::currentScreenType() > 2 ? 13 : 12;
    for (int p = 0; p < grades.size(); ++p) {
        Button *grade = levelGradeButton(QRectF(p * width, 26, width, 34),
                                         VariantValue::textValue(grades.at(p)), fontSize);
        grade->setTag(p);
        grade->addTarget(
            this, [this, p] { gradePressed(p); }, Control::TouchUpInside);
        m_scrollContentView->addSubview(grade);
    }
    m_scrollContentView->setContentSize(QSizeF(width * grades.size(), 0));
    auto *label = new Label(QRectF(15, 5, m_width - 30, 20));
    label->setTag(kLevelGradeLabelTag);
    label->setFont(QVLook::bodyFont());
    label->setTextColor(QVLook::tintColor());
    label->setText(name);
    // The label lies above the scroll view, so it must not take touches meant for the strip.
    label->setUserInteractionEnabled(false);
    contentView()->addSubview(label);
}

void QVLevelGradeTableViewCell::gradePressed(int tag)
{
    if (m_delegate)
        m_delegate->gradeButtonPressedWithLevel(m_index, tag);
}
