/*
 * Keeps one table from class name to factory for the whole program and makes screens by looking a
 * name up and calling its factory. A name has to be registered before a screen can be made from
 * it. Properties are set after the factory returns, so a screen's constructor does not see them.
 */
#include "widgets/QVScreenRegistry.h"

#include <map>

#include "widgets/ZRMyViewController.h"

namespace {
std::map<QString, QVScreenRegistry::Factory> &factories()
{
    static std::map<QString, QVScreenRegistry::Factory> map;
    return map;
}
} // namespace

bool QVScreenRegistry::registerClass(const QString &className, Factory factory)
{
    if (className.isEmpty() || !factory || factories().count(className) > 0)
        return false;
    factories().emplace(className, std::move(factory));
    return true;
}

bool QVScreenRegistry::contains(const QString &className)
{
    return factories().count(className) > 0;
}

QStringList QVScreenRegistry::classNames()
{
    QStringList names;
    // The map iterates in key order, so the names come out sorted, not in order of registration.
    for (const auto &[name, factory] : factories())
        names << name;
    return names;
}

ZRMyViewController *QVScreenRegistry::createByClassName(const QString &className)
{
    const auto found = factories().find(className);
    return found == factories().end() ? nullptr : found->second();
}

ZRMyViewController *QVScreenRegistry::createByClassName(const QString &className,
                                                        const QVariantMap &properties)
{
    ZRMyViewController *screen = createByClassName(className);
    if (!screen)
        return nullptr;
    // A key that the screen does not declare becomes a dynamic property, and no setter runs.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        screen->setProperty(it.key().toUtf8().constData(), it.value());
    return screen;
}
