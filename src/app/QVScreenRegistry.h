#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class ZRMyViewController;

// Screens the app creates from their class name (the roots of the four tabs): each class is entered
// once with a factory that makes it with its plain constructor. The app's library is static, so the
// classes are entered explicitly (registerTabRootScreens) rather than by initialisers of their own
// files, which the linker may leave out.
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

    // Enters the four tab root screens; safe to call more than once.
    static void registerTabRootScreens();
};
