/*
 * Passes the request for an indicator to the installed app interface, giving null without an
 * interface or a view.
 */
#include "core/HSProgressIndicator.h"

#include "core/QVAppInterface.h"

std::unique_ptr<HSProgressIndicator> HSProgressIndicator::create(QObject *view, const QString &text)
{
    QVAppInterface *appInterface = QVAppInterface::installed();
    if (!appInterface || !view)
        return nullptr;
    return appInterface->showProgressIndicator(view, text);
}
