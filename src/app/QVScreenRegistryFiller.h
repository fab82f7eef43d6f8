#pragma once

#include <QString>

// Fills the screen registry (widgets/QVScreenRegistry.h) with every screen class the app opens by
// name. It lives in the app because it names every screen and includes their headers; the app's
// library is static, so the classes are entered explicitly here rather than by initialisers of their
// own files, which the linker may leave out.
//
// A page that is not built yet is entered as a stand-in (registerPlaceholder): a placeholder screen
// titled for the page that keeps the fields it is given as dynamic properties; the real screen later
// takes its place under the same name.
class QVScreenRegistryFiller
{
public:
    QVScreenRegistryFiller() = delete;

    // Enters a stand-in for a page still to come; false when the name is taken.
    static bool registerPlaceholder(const QString &className, const QString &title);

    // Enters the four tab root screens; safe to call more than once.
    static void registerTabRootScreens();
    // Enters the pages that screens open by class name, and the stand-ins of those not built yet;
    // safe to call more than once.
    static void registerPageScreens();
};
