#include "app/QVScreenRegistry.h"

#include <map>

#include "account/QVUserCenterViewController.h"
#include "class/QVMyClassViewController.h"
#include "region/QVRegionEducationViewController.h"
#include "school/QVMySchoolViewController.h"

namespace {
std::map<QString, QVScreenRegistry::Factory> &factories()
{
    static std::map<QString, QVScreenRegistry::Factory> map;
    return map;
}

template <typename Screen> void enter(const char *className)
{
    QVScreenRegistry::registerClass(QString::fromLatin1(className), [] { return new Screen(); });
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
    for (const auto &[name, factory] : factories())
        names << name;
    return names;
}

ZRMyViewController *QVScreenRegistry::createByClassName(const QString &className)
{
    const auto found = factories().find(className);
    return found == factories().end() ? nullptr : found->second();
}

void QVScreenRegistry::registerTabRootScreens()
{
    enter<QVRegionEducationViewController>("QVRegionEducationViewController");
    enter<QVMySchoolViewController>("QVMySchoolViewController");
    enter<QVMyClassViewController>("QVMyClassViewController");
    enter<QVUserCenterViewController>("QVUserCenterViewController");
}
