/*
 * Lays out the three-item row once in the constructor and refills it for each record list. Either
 * setViewWith... method stores the kind and its items, dresses the label and picture, and lets
 * fillButtons() write the titles. Each button's tag is its index into m_data, so a tap finds the
 * item in the data last set. Taps reach the delegate only while its owner exists.
 */
#include "region/QVMyFavoritesCell.h"

#include <algorithm>

#include <QFontMetricsF>

#include "core/VariantValue.h"
#include "core/region/QVExamNewsTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "region/QVMyFavoritesCellDelegate.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
constexpr qreal kFavoritesLabelX = 10;
// Three of these stack to the 120 points of the content view, and addLine() puts its separators at
// the same step, at 40 and 80.
constexpr qreal kFavoritesButtonHeight = 40;
} // namespace

QVMyFavoritesCell::QVMyFavoritesCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    // Frames come from the screen's width, not the cell's, since the cell has no final size yet.
    // On a 375-point screen the content view is 255 wide and its buttons 245, which leaves 10
    // points at the right edge.
    const qreal width = UtilityFunc::mainScreenSize().width();
    m_favoriteTypeLabel = new Label(QRectF(kFavoritesLabelX, 8, QVExamNewsTool::kLabelWidth, 20));
    m_favoriteTypeLabel->setFont(Label::systemFont(15, true));
    m_favoriteTypeLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_favoriteTypeLabel);
    m_descImageView = new ImageView(QRectF(kFavoritesLabelX, 34, 100, 110));
    m_descImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_descImageView->setCornerRadius(5);
    m_descImageView->setClipsToBounds(true);
    contentView()->addSubview(m_descImageView);
    m_moreButton = new Button(QRectF(width - 60, 4, 55, 28));
    m_moreButton->setTitle(QStringLiteral("更多"));
    m_moreButton->setTitleColor(QVLook::tintColor());
    m_moreButton->titleLabel()->setFont(Label::systemFont(13));
    m_moreButton->addTarget(
        this, [this] { moreButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_moreButton);
    m_contentDataView = new View(QRectF(120, 34, width - 120, 3 * kFavoritesButtonHeight));
    for (int i = 0; i < 3; ++i) {
        auto *button = new Button(QRectF(0, i * kFavoritesButtonHeight, width - 130, kFavoritesButtonHeight));
        // dataButtonPressed() uses this tag as the index into m_data.
        button->setTag(i);
        button->setTitleColor(QVLook::titleTextColor());
        button->titleLabel()->setFont(Label::systemFont(14));
        button->titleLabel()->setLineBreakMode(Label::LineBreakMode::TruncateTail);
        button->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
        button->addTarget(
            this, [this](Button *sender) { dataButtonPressed(sender); }, Control::TouchUpInside);
        m_contentDataView->addSubview(button);
        m_dataButtons << button;
    }
    contentView()->addSubview(m_contentDataView);
}

QVMyFavoritesCell::~QVMyFavoritesCell() = default;

void QVMyFavoritesCell::setDelegate(QVMyFavoritesCellDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    // A null owner silences the delegate too, because both press handlers test it.
    m_delegateOwner = owner;
}

void QVMyFavoritesCell::addLine()
{
    // Lets a reused cell be asked again without stacking a second set of lines.
    if (m_linesAdded)
        return;
    m_linesAdded = true;
    const qreal width = UtilityFunc::mainScreenSize().width();
    // 153.5 plus the 0.5 thickness ends exactly at kRowHeight, 154.
    contentView()->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 153.5, width, 0.5)));
    // fillButtons() finds the separators by these tags. Until addLine() has run it finds none and
    // fills only the titles.
    const int tags[] = {kFirstLineTag, kSecondLineTag};
    for (int i = 0; i < 2; ++i) {
        View *line = QVUserToolView::createLine216WithFrame(QRectF(0, 40 * (i + 1), width - 120, 0.5));
        line->setTag(tags[i]);
        m_contentDataView->addSubview(line);
    }
}

void QVMyFavoritesCell::setPicture(const QString &name)
{
    m_pictureName = name;
    m_descImageView->setImageNamed(name);
}

void QVMyFavoritesCell::fillButtons(const char *titleKey)
{
    // A reused cell still shows its former record, so lines and titles are cleared before the new
    // items go in; a shorter list would otherwise leave old titles behind.
    for (int tag : {kFirstLineTag, kSecondLineTag})
        if (QWidget *line = m_contentDataView->viewWithTag(tag))
            line->setVisible(false);
    for (Button *button : std::as_const(m_dataButtons))
        button->setTitle(QString());
    // Capped at the three buttons: with five items the last two stay in m_data but get no title
    // here.
    for (qsizetype i = 0; i < std::min<qsizetype>(m_data.size(), 3); ++i) {
        m_dataButtons.at(i)->setTitle(
            VariantValue::textValue(m_data.at(i).toMap().value(QString::fromLatin1(titleKey))));
        // Tag 0 stands for no line, which is what the third item gets.
        const int lineTag = i == 0 ? kFirstLineTag : i == 1 ? kSecondLineTag : 0;
        if (QWidget *line = lineTag ? m_contentDataView->viewWithTag(lineTag) : nullptr)
            line->setVisible(true);
    }
}

void QVMyFavoritesCell::setViewWithExaminationDataType(const QString &dataType, const QString &typeDesc,
                                                       const QVariantList &data, qint64 rowIndex)
{
    m_dataType = dataType;
    // Has to be stored before fillButtons(), which reads m_data and not the argument.
    m_data = data;
    const qreal screenWidth = UtilityFunc::mainScreenSize().width();
    // The text is measured in the label's own font, so the layout follows a change of that font.
    // Only the width and alignment of the label change; its position and height are kept.
    const QVExamNewsTool::LabelLayout layout = QVExamNewsTool::labelLayout(
        QFontMetricsF(m_favoriteTypeLabel->font()).horizontalAdvance(typeDesc), screenWidth);
    const QRectF frame = m_favoriteTypeLabel->frame();
    m_favoriteTypeLabel->setFrame(QRectF(frame.x(), frame.y(), layout.width, frame.height()));
    m_favoriteTypeLabel->setTextAlignment(layout.leftAligned ? Qt::AlignLeft | Qt::AlignVCenter
                                                             : Qt::AlignCenter);
    m_favoriteTypeLabel->setText(typeDesc);
    m_favoriteTypeLabel->setTextColor(QVExamNewsTool::labelColor(rowIndex));
    setPicture(QVExamNewsTool::pictureName(rowIndex));
    fillButtons("title");
    // Comes after fillButtons(), which blanks all titles. The note sits on the middle button;
    // tapping it does nothing, since its tag 1 is not below the empty list's size of 0.
    if (data.isEmpty())
        m_dataButtons.at(1)->setTitle(QStringLiteral("暂无%1数据").arg(m_favoriteTypeLabel->text()));
}

void QVMyFavoritesCell::setViewWithDataType(const QString &dataType, const QVariantList &data)
{
    m_dataType = dataType;
    m_data = data;
    struct Kind
    {
        const char *type;
        const char *label;
        QColor color;
        const char *picture;
    };
    const Kind kinds[] = {{"news", "文章", QColor(240, 112, 16), "favorite_0"},
                          {"weibo", "微博", QColor(32, 194, 219), "favorite_1"},
                          {"notice", "公告", QColor(240, 0, 0), "favorite_2"}};
    // The type strings differ, so at most one entry matches. An unknown type leaves the label,
    // colour and picture as they were.
    for (const Kind &kind : kinds) {
        if (dataType != QLatin1String(kind.type))
            continue;
        m_favoriteTypeLabel->setText(QString::fromUtf8(kind.label));
        m_favoriteTypeLabel->setTextColor(kind.color);
        setPicture(QString::fromLatin1(kind.picture));
    }
    fillButtons("moduleTitle");
    if (data.isEmpty())
        m_dataButtons.at(1)->setTitle(QStringLiteral("暂无收藏%1").arg(m_favoriteTypeLabel->text()));
}

void QVMyFavoritesCell::dataButtonPressed(Button *button)
{
    // Buttons without an item can still be tapped. With one item, tags 1 and 2 fail the size test
    // and nothing is sent.
    if (!button || !m_delegate || !m_delegateOwner || button->tag() < 0 || button->tag() >= m_data.size())
        return;
    m_delegate->favoriteCellClickedWithData(this, m_data.at(button->tag()).toMap());
}

void QVMyFavoritesCell::moreButtonPressed()
{
    // No test of the items here, so "更多" also works for an empty kind.
    if (m_delegate && m_delegateOwner)
        m_delegate->favoriteCellClickMoreWithDataType(this, m_dataType);
}
