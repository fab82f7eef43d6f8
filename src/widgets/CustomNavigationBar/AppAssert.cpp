/*
 * Turns a failed guard into log warnings and a call to one handler shared by the whole process.
 * stop() logs the marker line and hands a framed description to fail(), which logs it before the
 * handler runs.
 */
#include "widgets/CustomNavigationBar/AppAssert.h"

#include <QDebug>
#include <QtGlobal>

namespace {
AppAssert::Handler &handler()
{
    static AppAssert::Handler installed;
    return installed;
}
} // namespace

QString AppAssert::stopLine()
{
    return QStringLiteral("\x1b[fg250,0,0;APP_ASSERT_STOP\x1b[;");
}

QString AppAssert::stopDescription(const QString &method)
{
    return QStringLiteral(" \n\n\n===== APP Assert. =====\n%1\n\n\n").arg(method);
}

void AppAssert::stop(const QString &method)
{
    qWarning().noquote() << stopLine();
    fail(stopDescription(method));
}

void AppAssert::fail(const QString &description)
{
    qWarning().noquote() << "Assertion failure:" << description;
    if (handler()) {
        // The copy keeps the running function alive if the handler replaces or removes itself
        // through setHandler().
        const Handler call = handler();
        call(description);
    }
}

void AppAssert::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}
