/*
 * Builds a search bar from a text field and a cancel button and switches it between two layouts,
 * with the button hidden or shown. The start of editing shows the button; its end hides it only if
 * the field is empty. Each of these changes calls layoutSubviews(), which reads the button's
 * visibility to size the field.
 */
#include "widgets/QVSearchBar.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/QVLook.h"

using platform::ui::Button;
using platform::ui::ImageView;
using platform::ui::TextField;

QVSearchBar::QVSearchBar(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QVLook::fieldColor());
    m_textField = new TextField;
    m_textField->setBorderStyle(TextField::BorderStyle::None);
    m_textField->setCornerRadius(kFieldCornerRadius);
    m_textField->setClipsToBounds(true);
    m_textField->setBackgroundColor(Qt::white);
    m_textField->setFont(QVLook::bodyFont());
    m_textField->setTextColor(QVLook::titleTextColor());
    // The magnifier keeps the text well in from the rounded edge, so no stroke of the first character
    // is cut by the corner.
    m_textField->setLeftView(makeMagnifierView());
    m_textField->setLeftViewMode(TextField::ViewMode::Always);
    m_textField->setClearButtonMode(TextField::ViewMode::WhileEditing);
    addSubview(m_textField);

    m_cancelButton = new Button;
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->titleLabel()->setFont(QVLook::bodyFont());
    m_cancelButton->setTitleColor(QVLook::tintColor(), Button::StateNormal);
    m_cancelButton->addTarget(
        this, [this] { cancel(); }, platform::ui::Control::TouchUpInside);
    m_cancelButton->hide();
    addSubview(m_cancelButton);

    connect(m_textField, &TextField::editingDidBegin, this, [this] {
        m_cancelButton->show();
        layoutSubviews();
    });
    // Text left in the field keeps the button, so the search can still be cancelled after editing
    // has ended.
    connect(m_textField, &TextField::editingDidEnd, this, [this] {
        if (m_textField->text().isEmpty()) {
            m_cancelButton->hide();
            layoutSubviews();
        }
    });
    layoutSubviews();
}

QVSearchBar::~QVSearchBar() = default;

ImageView *QVSearchBar::makeMagnifierView()
{
    const QImage magnifier = platform::ui::Image::named(QStringLiteral("search_bar_icon"));
    // The field keeps the view's height, and a view shows nothing outside itself: a view lower than
    // the picture would show only a slice of it.
    auto *icon = new ImageView(QRectF(0, 0, kIconWidth, platform::ui::Image::pointSize(magnifier).height()));
    icon->setImage(magnifier);
    icon->setContentMode(ImageView::ContentMode::Center);
    return icon;
}

void QVSearchBar::setCancelButtonTitle(const QString &title)
{
    m_cancelButton->setTitle(title, Button::StateNormal);
}

void QVSearchBar::setPlaceholder(const QString &placeholder)
{
    m_textField->setPlaceholder(placeholder);
}

void QVSearchBar::layoutSubviews()
{
    // isVisibleTo() answers for the button's own state even while the bar is not on screen, where
    // isVisible() would be false.
    const qreal cancel = m_cancelButton->isVisibleTo(this) ? kCancelWidth : 0;
    // In a bar of 320 by 44 the field is 304 by 28, or 254 wide beside the button. The lower bound
    // of 0 keeps a tiny bar from giving a negative size.
    m_textField->setFrame(QRectF(kFieldInset, kFieldInset, qMax<qreal>(0, width() - 2 * kFieldInset - cancel),
                                 qMax<qreal>(0, height() - 2 * kFieldInset)));
    m_cancelButton->setFrame(QRectF(width() - kCancelWidth - kFieldInset / 2, 0, kCancelWidth, height()));
}

void QVSearchBar::cancel()
{
    m_textField->setText(QString());
    // The signal goes out after the text is emptied, so listeners that read the field find no
    // text.
    Q_EMIT m_textField->editingChanged();
    m_textField->resignFirstResponder();
    // The button may still show after editing ended with text left, so it is hidden here without
    // relying on editingDidEnd.
    m_cancelButton->hide();
    layoutSubviews();
}
