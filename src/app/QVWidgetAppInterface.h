#pragma once

#include <QPointer>

#include "core/QVAppInterface.h"

class QVAppDelegate;

// The app interface on the app's widgets, installed once at start (QVAppWiring::install). Progress
// indicators are ProgressHUDs over the client's view. The key window, the sign-in screen, the silent
// sign-in and alerts belong to the running app: they serve once the application delegate attached
// itself at its launch, and until then answer as if nothing were installed (no key window, nothing
// shown, a silent sign-in that ends at once).
class QVWidgetAppInterface : public QVAppInterface
{
public:
    static QVWidgetAppInterface &shared();

    // The launched delegate whose window and screens serve; null detaches. The link is weak.
    void setDelegate(QVAppDelegate *delegate);
    QVAppDelegate *delegate() const;

    QObject *keyWindow() override;
    std::unique_ptr<HSProgressIndicator> showProgressIndicator(QObject *view, const QString &text) override;
    void presentLoginView(bool notInitDataWhenLogin) override;
    void executeLogin() override;
    void showAlert(const QString &message, const QStringList &buttonTitles, AlertAnswer answer) override;

private:
    QPointer<QVAppDelegate> m_delegate;
};
