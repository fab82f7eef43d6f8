/*
 * Builds one question row once and fills it anew for each record. The constructor creates two
 * labels, a button and three hairlines without giving them sizes. setViewWithInfo then measures
 * the texts, places the subviews and sets the strings, so it has to run before the row shows
 * anything useful. A press on the button travels through checkDetailViewButtonPressed to the
 * delegate, which receives the cell itself and must find the record from it.
 */
#include "region/QVFaqTableViewCell.h"

#include "core/QVTextMeasurer.h"
#include "core/VariantValue.h"
#include "core/region/QVServiceTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVFaqTableViewCell::QVFaqTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    // Zero lines means no line limit, and wrapping at characters lets a long text without spaces
    // fill its column.
    const auto makeLabel = [this] {
        auto *label = new Label();
        label->setFont(Label::systemFont(13));
        label->setTextColor(QVLook::titleTextColor());
        label->setNumberOfLines(0);
        label->setLineBreakMode(Label::LineBreakMode::CharWrap);
        contentView()->addSubview(label);
        return label;
    };
    m_questionLabel = makeLabel();
    m_organizationLabel = makeLabel();
    m_checkButton = new Button();
    m_checkButton->setTitle(QString::fromUtf8(kCheckTitle));
    m_checkButton->setTitleColor(QVLook::tintColor());
    m_checkButton->titleLabel()->setFont(Label::systemFont(13));
    m_checkButton->addTarget(
        this, [this] { checkDetailViewButtonPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_checkButton);
    m_line1 = QVUserToolView::createLine216WithFrame(QRectF());
    m_line2 = QVUserToolView::createLine216WithFrame(QRectF());
    m_line3 = QVUserToolView::createLine216WithFrame(QRectF());
    for (View *line : {m_line1, m_line2, m_line3})
        contentView()->addSubview(line);
}

QVFaqTableViewCell::~QVFaqTableViewCell() = default;

void QVFaqTableViewCell::setViewWithInfo(const QVariantMap &info, int row)
{
    const qreal w = QVUserToolView::mainScreenSize().width();
    contentView()->setBackgroundColor(QVServiceTool::faqRowColor(row));
    const QString title = VariantValue::textValue(info.value(QStringLiteral("title")));
    const QString office = VariantValue::textValue(info.value(QStringLiteral("office")));
    // The height comes from the same font the labels draw with; change a label's font and the
    // measured height follows.
    const qreal h =
        QVServiceTool::faqRowHeight(title, office, m_questionLabel->font(), w, QVTextMeasurer::current());
    const qreal column = QVServiceTool::columnTextWidth(w);
    // Each column begins 8 points inside its third: at a width of 375 the texts start at 8, 133
    // and 258, and the upright lines stand at 125 and 250.
    m_questionLabel->setFrame(QRectF(8, 0, column, h));
    m_organizationLabel->setFrame(QRectF(w / 3 + 8, 0, column, h));
    m_checkButton->setFrame(QRectF(2 * w / 3 + 8, 0, column, h));
    m_line1->setFrame(QRectF(w / 3, 0, 0.5, h));
    m_line2->setFrame(QRectF(2 * w / 3, 0, 0.5, h));
    m_line3->setFrame(QRectF(0, h - 0.5, w, 0.5));
    m_questionLabel->setText(title);
    m_organizationLabel->setText(office);
}

void QVFaqTableViewCell::checkDetailViewButtonPressed()
{
    // The delegate is a plain pointer, so whoever sets it must outlive the cell or reset it to
    // null.
    if (m_delegate)
        m_delegate->faqCellClickedWithOperation(this, 0);
}
