/*
 * Keeps one file-local, non-owning pointer to the current navigation, null until one is installed.
 */
#include "widgets/QVAppNavigation.h"

namespace {
QVAppNavigation *g_installedNavigation = nullptr;
}

QVAppNavigation *QVAppNavigation::installed()
{
    return g_installedNavigation;
}

void QVAppNavigation::install(QVAppNavigation *navigation)
{
    g_installedNavigation = navigation;
}
