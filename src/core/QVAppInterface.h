#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class HSProgressIndicator;
class QObject;

// What the app's widget-free code asks of the user interface: the key window, a progress indicator
// over a view, the sign-in screen, the silent sign-in and alerts. The interface layer implements it
// and installs it once at start; tests install a recording one. Tools reach it only through
// installed(), and every caller copes with none installed (nothing is shown, the caller goes on).
// Main thread only.
class QVAppInterface
{
public:
    // Index of the tapped button.
    using AlertAnswer = std::function<void(int buttonIndex)>;

    virtual ~QVAppInterface() = default;

    // The object the sign-in's progress indicator covers; none shows no indicator.
    virtual QObject *keyWindow() = 0;
    // A shown progress indicator over `view` labelled `text`; none when `view` is nothing the
    // interface can cover.
    virtual std::unique_ptr<HSProgressIndicator> showProgressIndicator(QObject *view,
                                                                       const QString &text) = 0;
    // Opens the sign-in screen; `notInitDataWhenLogin` is its no-initial-data flag.
    virtual void presentLoginView(bool notInitDataWhenLogin) = 0;
    // The silent sign-in with the remembered credentials after a request failed for authentication.
    // Reports its end through HSHttpClient::executeLoginFinished(), at once when it cannot run.
    virtual void executeLogin() = 0;
    // An alert without title with `message` and `buttonTitles` (index 0 first); `answer` gets the
    // tapped button's index.
    virtual void showAlert(const QString &message, const QStringList &buttonTitles, AlertAnswer answer) = 0;

    // The installed interface, or none.
    static QVAppInterface *installed();
    // Installs `appInterface`, which stays owned by the caller and must outlive its installation;
    // null removes it.
    static void install(QVAppInterface *appInterface);
};
