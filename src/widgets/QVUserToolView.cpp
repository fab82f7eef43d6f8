/*
 * Makes small parentless views and dials phone numbers. callPhone() turns a number into a tel:
 * address and gives it to the installed dialer, or else to a confirming alert that goes on to
 * openTelUrl(). An installed dialer therefore replaces both the question and the hand-over to the
 * system.
 */
#include "widgets/QVUserToolView.h"

#include "platform/foundation/UrlOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"

using platform::ui::View;

namespace {

QVUserToolView::Dialer &installedDialer()
{
    // One slot for the whole process, built on first use and empty until setDialer() fills it.
    static QVUserToolView::Dialer dialer;
    return dialer;
}

void dialWithConfirmation(const QUrl &url)
{
    // For a tel: address the path is the bare number, so "tel:10086" is shown as "10086".
    auto *alert = platform::ui::AlertView::create(QString(), url.path(), nullptr, QStringLiteral("取消"),
                                                  {QStringLiteral("呼叫")});
    alert->setCallback([url](int buttonIndex) {
        // The cancel button has index 0 and the single further button index 1.
        if (buttonIndex == 1)
            QVUserToolView::openTelUrl(url);
    });
    alert->show();
}

} // namespace

View *QVUserToolView::createLineWithFrame(const QRectF &frame)
{
    return createLineWithFrame(frame, QVLook::strongLineColor());
}

View *QVUserToolView::createLine216WithFrame(const QRectF &frame)
{
    return createLineWithFrame(frame, QVLook::lineColor());
}

View *QVUserToolView::createLineWithFrame(const QRectF &frame, const QColor &color)
{
    auto *line = new View(frame);
    line->setBackgroundColor(color);
    return line;
}

View *QVUserToolView::headerClearViewHeight(qreal height)
{
    // The width is read once, when the view is made; nothing here follows a later change of the
    // window.
    auto *view = new View(QRectF(0, 0, mainScreenSize().width(), height));
    view->setBackgroundColor(Qt::transparent);
    return view;
}

View *QVUserToolView::lastPageTipViewColor(const QColor &color)
{
    const qreal width = mainScreenSize().width();
    auto *footer = new View(QRectF(0, 0, width, 50));
    footer->setBackgroundColor(color);
    auto *label = new platform::ui::Label(footer->bounds());
    // The label fills the whole footer, so it has to be clear for `color` to show behind the text.
    label->setBackgroundColor(Qt::transparent);
    label->setFont(QVLook::captionFont());
    label->setTextAlignment(Qt::AlignHCenter);
    label->setTextColor(platform::ui::Appearance::lightGrayColor());
    label->setText(QStringLiteral("已经是最后一页"));
    footer->addSubview(label);
    footer->addSubview(createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    return footer;
}

void QVUserToolView::callPhone(const QString &phoneNumber)
{
    QString number = phoneNumber;
    // Plain space characters go, other separators stay: "400 123 456" becomes "tel:400123456",
    // while a hyphen is kept.
    number.remove(QLatin1Char(' '));
    const QUrl url(QStringLiteral("tel:%1").arg(number));
    // An empty std::function tests false, which is how the default is chosen.
    if (const Dialer &dialer = installedDialer())
        dialer(url);
    else
        dialWithConfirmation(url);
}

bool QVUserToolView::openTelUrl(const QUrl &telUrl)
{
    if (platform::UrlOpener::openUrl(telUrl))
        return true;
    // A desktop without a dialer would otherwise answer the tap with nothing at all.
    UIViewController_ZRPOP::popAlertWithInfo(nullptr, QString::fromUtf8(kCannotCallText));
    return false;
}

void QVUserToolView::setDialer(Dialer dialer)
{
    installedDialer() = std::move(dialer);
}

QSizeF QVUserToolView::mainScreenSize()
{
    return platform::ui::Window::keyScreenSize();
}
