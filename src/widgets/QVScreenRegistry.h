#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QVariantMap>

class ZRMyViewController;

// Screens made from their class name (the roots of the four tabs, and the pages one subsystem opens
// in another): each class is entered once with a factory that makes it with its plain constructor.
// The registry sits below the screens so that a screen can open another without knowing its header;
// the app fills it at start (QVScreenRegistryFiller), since only the app knows every screen.
//
// An opener hands a page its fields as Qt properties, so real screens declare them with Q_PROPERTY.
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
};
