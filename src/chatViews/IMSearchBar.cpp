#include "chatViews/IMSearchBar.h"

#include "core/QVLocalizedStrings.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using platform::ui::Button;
using platform::ui::TextField;

IMSearchBar::IMSearchBar(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(235, 235, 241));
    m_textField = new TextField;
    m_textField->setBorderStyle(TextField::BorderStyle::None);
    m_textField->setCornerRadius(kFieldCornerRadius);
    m_textField->setClipsToBounds(true);
    m_textField->setBackgroundColor(Qt::white);
    // The text starts a little in from the rounded edge.
    m_textField->setLeftView(new platform::ui::View(QRectF(0, 0, kFieldInset, 1)));
    m_textField->setLeftViewMode(TextField::ViewMode::Always);
    addSubview(m_textField);

    m_cancelButton = new Button;
    m_cancelButton->setTitle(QVLocalizedStrings::text(QStringLiteral("cancel")));
    m_cancelButton->setTitleColor(QVLook::tintColor(), Button::StateNormal);
    m_cancelButton->addTarget(
        this, [this] { cancel(); }, platform::ui::Control::TouchUpInside);
    m_cancelButton->hide();
    addSubview(m_cancelButton);

    connect(m_textField, &TextField::editingDidBegin, this, [this] {
        m_cancelButton->show();
        layoutSubviews();
    });
    connect(m_textField, &TextField::editingDidEnd, this, [this] {
        if (m_textField->text().isEmpty()) {
            m_cancelButton->hide();
            layoutSubviews();
        }
    });
    layoutSubviews();
}

IMSearchBar::~IMSearchBar() = default;

void IMSearchBar::setCancelButtonTitle(const QString &title)
{
    m_cancelButton->setTitle(title, Button::StateNormal);
}

void IMSearchBar::setPlaceholder(const QString &placeholder)
{
    m_textField->setPlaceholder(placeholder);
}

void IMSearchBar::layoutSubviews()
{
    const qreal cancel = m_cancelButton->isVisibleTo(this) ? kCancelWidth : 0;
    m_textField->setFrame(QRectF(kFieldInset, kFieldInset, qMax<qreal>(0, width() - 2 * kFieldInset - cancel),
                                 qMax<qreal>(0, height() - 2 * kFieldInset)));
    m_cancelButton->setFrame(QRectF(width() - kCancelWidth - kFieldInset / 2, 0, kCancelWidth, height()));
}

void IMSearchBar::cancel()
{
    m_textField->setText(QString());
    Q_EMIT m_textField->editingChanged();
    m_textField->resignFirstResponder();
    m_cancelButton->hide();
    layoutSubviews();
}
