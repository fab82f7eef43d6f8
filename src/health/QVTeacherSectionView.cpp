/*
 * Draws a pupil's header and reports taps on it. setViewWithName stores the section and the open
 * state, builds the coloured counts through attributedStringWithString and picks the arrow. A tap
 * runs sectionPressed, which passes the stored section to the delegate and leaves the open state
 * alone, so the new state shows only when a header is filled again.
 */
#include "health/QVTeacherSectionView.h"

#include <QLabel>

#include "core/health/QVSecurityTool.h"
#include "health/QVSecurityTeacherCell.h"
#include "health/QVTeacherSectionViewDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVTeacherSectionView::QVTeacherSectionView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::white);
    const qreal width = frame.width();
    m_nameLabel = new Label(QRectF(15, 0, 110, kHeight));
    m_nameLabel->setFont(QVLook::textFont());
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    addSubview(m_nameLabel);
    m_descLabel = new QLabel(this);
    // The label ends 35 before the right edge and so stays clear of the arrow: on a width of 375
    // it runs from 130 to 340, and the arrow starts at 346.
    m_descLabel->setGeometry(130, 0, int(width - 165), int(kHeight));
    m_descLabel->setTextFormat(Qt::RichText);
    m_descLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_descLabel->setFont(Label::systemFont(13));
    m_descLabel->setStyleSheet(QStringLiteral("color: #7d7d7d; background: transparent;"));
    m_arrowImageView = new ImageView(QRectF(width - 29, 15, 14, 14));
    addSubview(m_arrowImageView);
    auto *tap = new TapGestureRecognizer(this);
    tap->addTarget(this, [this] { sectionPressed(); });
    addGestureRecognizer(this, tap);
}

QVTeacherSectionView::~QVTeacherSectionView() = default;

QString QVTeacherSectionView::attributedStringWithString(const QString &text, const QString &part,
                                                         int fontSize, const QColor &color)
{
    // An empty part is ruled out first because indexOf would find it at position 0 and an empty
    // span would be inserted.
    const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
    if (at < 0)
        return text.toHtmlEscaped();
    // The raw text is split before its pieces are escaped, since escaping shifts positions. The
    // arg() call with three strings fills them in one pass, so a "%1" inside the part is not taken
    // for a placeholder.
    return text.left(at).toHtmlEscaped() +
           QStringLiteral("<span style=\"color:%1; font-size:%2px;\">%3</span>")
               .arg(color.name(), QString::number(fontSize), part.toHtmlEscaped()) +
           text.mid(at + part.size()).toHtmlEscaped();
}

void QVTeacherSectionView::setViewWithName(const QString &name, int reachNumber, int leaveNumber, bool open,
                                           int section)
{
    m_section = section;
    m_open = open;
    m_nameLabel->setText(name);
    const QString late = QVSecurityTool::latePart(reachNumber);
    const QString early = QVSecurityTool::earlyPart(leaveNumber);
    m_descriptionText = late + early;
    // Each part is styled on its own: with counts of 2 and 2, a search in the joined text would
    // find the first 2 both times.
    const QString html = attributedStringWithString(late, QString::number(reachNumber), 13,
                                                    QVSecurityTeacherCell::lateColor()) +
                         attributedStringWithString(early, QString::number(leaveNumber), 13,
                                                    QVSecurityTeacherCell::earlyColor());
    // Blanks of the early part are kept apart from the late part.
    m_descLabel->setText(QStringLiteral("<span style=\"white-space:pre;\">%1</span>").arg(html));
    m_arrowImageView->setImageNamed(open ? QStringLiteral("class_down") : QStringLiteral("class_right"));
}

void QVTeacherSectionView::sectionPressed()
{
    if (m_delegate)
        m_delegate->teacherSectionViewPressedWithSection(m_section);
}
