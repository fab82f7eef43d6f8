#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

class ZRMyViewController;

// Screens the app creates from their class name (the roots of the four tabs, and the pages one
// subsystem opens in another): each class is entered once with a factory that makes it with its plain
// constructor. The app's library is static, so the classes are entered explicitly (registerTabRootScreens,
// registerPageScreens) rather than by initialisers of their own files, which the linker may leave out.
//
// An opener hands a page its fields as Qt properties, so real screens declare them with Q_PROPERTY.
// A page that is not built yet is entered as a stand-in (registerPlaceholder): a placeholder screen
// titled for the page that keeps the fields it is given as dynamic properties; the real screen later
// takes its place under the same name.
class QVScreenRegistry
{
public:
    using Factory = std::function<ZRMyViewController *()>;

    QVScreenRegistry() = delete;

    // False (and nothing changes) for an empty name, no factory or a name already entered.
    static bool registerClass(const QString &className, Factory factory);
    static bool contains(const QString &className);
    static QStringList classNames();
    // A new screen of that class, owned by the caller; none for a name never entered.
    static ZRMyViewController *createByClassName(const QString &className);
    // The same with each property set by its name; none for a name never entered.
    static ZRMyViewController *createByClassName(const QString &className, const QVariantMap &properties);
    // Enters a stand-in for a page still to come; false when the name is taken.
    static bool registerPlaceholder(const QString &className, const QString &title);

    // Enters the four tab root screens; safe to call more than once.
    static void registerTabRootScreens();
    // Enters the pages that screens open by class name, and the stand-ins of those not built yet;
    // safe to call more than once.
    static void registerPageScreens();
};
