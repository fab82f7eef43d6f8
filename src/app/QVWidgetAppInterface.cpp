/*
 * Answers the core's requests for windows, indicators, sign-in and alerts with the app's widgets.
 * Most calls go through a weak link to the application delegate and fall back to a harmless answer
 * while it is null; progress indicators need only a host widget.
 */
#include "app/QVWidgetAppInterface.h"

#include <QLoggingCategory>
#include <QWidget>

#include "app/QVAppDelegate.h"
#include "core/HSHttpClient.h"
#include "core/HSProgressIndicator.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "widgets/UIAlertView_CallBackBlock.h"

namespace {
Q_LOGGING_CATEGORY(lcAppInterface, "qindra.app.interface", QtInfoMsg)

// The REST client's indicator: a ProgressHUD over the client's view. The HUD deletes itself when hidden
// or with its host, so the link is weak.
class HUDIndicator : public HSProgressIndicator
{
public:
    explicit HUDIndicator(platform::ui::ProgressHUD *hud) : m_hud(hud) {}
    void hide() override
    {
        // Null once the HUD has deleted itself, so a second hide() or one after the host is gone
        // does nothing.
        if (m_hud)
            m_hud->hide(true);
    }

private:
    QPointer<platform::ui::ProgressHUD> m_hud;
};
} // namespace

QVWidgetAppInterface &QVWidgetAppInterface::shared()
{
    static QVWidgetAppInterface appInterface;
    return appInterface;
}

void QVWidgetAppInterface::setDelegate(QVAppDelegate *delegate)
{
    m_delegate = delegate;
}

QVAppDelegate *QVWidgetAppInterface::delegate() const
{
    return m_delegate;
}

QObject *QVWidgetAppInterface::keyWindow()
{
    return m_delegate ? platform::ui::Window::keyWindow() : nullptr;
}

std::unique_ptr<HSProgressIndicator> QVWidgetAppInterface::showProgressIndicator(QObject *view,
                                                                                 const QString &text)
{
    auto *host = qobject_cast<QWidget *>(view);
    // A null view or an object that is not a widget gives no indicator, so callers must be ready
    // for null.
    if (!host)
        return nullptr;
    return std::make_unique<HUDIndicator>(platform::ui::ProgressHUD::showOn(host, text));
}

void QVWidgetAppInterface::presentLoginView(bool notInitDataWhenLogin)
{
    if (m_delegate)
        m_delegate->popLoginViewNotInitDataWhenLogin(notInitDataWhenLogin);
}

// Without a delegate nobody would carry the sign-in out, so it is reported as finished here at
// once.
void QVWidgetAppInterface::executeLogin()
{
    if (m_delegate)
        m_delegate->executeLogin();
    else
        HSHttpClient::executeLoginFinished();
}

void QVWidgetAppInterface::showAlert(const QString &message, const QStringList &buttonTitles,
                                     AlertAnswer answer)
{
    // The alert is only logged in this case and `answer` is never called, so a caller must not
    // depend on getting an answer.
    if (!m_delegate) {
        qCInfo(lcAppInterface).noquote() << "no running app for the alert:" << message;
        return;
    }
    UIAlertView_CallBackBlock::alertWithCallBackBlock(std::move(answer), QString(), message, QString(),
                                                      buttonTitles);
}
