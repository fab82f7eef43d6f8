/*
 * Keeps one process-wide pointer, null until install() sets it; replacing it deletes nothing.
 */
#include "core/QVAppInterface.h"

namespace {
QVAppInterface *&current()
{
    static QVAppInterface *appInterface = nullptr;
    return appInterface;
}
} // namespace

QVAppInterface *QVAppInterface::installed()
{
    return current();
}

void QVAppInterface::install(QVAppInterface *appInterface)
{
    current() = appInterface;
}
