/*
 * Keeps one table from class name to factory and builds screens from it on request. The two
 * register functions fill the table through enter and registerPlaceholder, which both go through
 * registerClass, where the first entry for a name wins. Both createByClassName forms read the same
 * table, so registration has to come before the first request for a screen.
 */
#include "app/QVScreenRegistry.h"

#include <map>

#include "account/QVPlaceholderViewController.h"
#include "account/QVUserCenterViewController.h"
#include "class/QVMyClassViewController.h"
#include "region/QVRegionEducationViewController.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolAdressViewController.h"
#include "school/QVSchoolIntroDetailViewController.h"
#include "school/QVSchoolNewsViewController.h"
#include "school/QVSchoolOverViewController.h"

namespace {
std::map<QString, QVScreenRegistry::Factory> &factories()
{
    // Built on first use, so the table is ready however early a registration comes, with no
    // dependence on the order in which static objects are initialised.
    static std::map<QString, QVScreenRegistry::Factory> map;
    return map;
}

template <typename Screen> void enter(const char *className)
{
    // The name is written by hand beside the type and the compiler does not check that they agree.
    // The result is ignored, which is why entering the same class again is harmless.
    QVScreenRegistry::registerClass(QString::fromLatin1(className), [] { return new Screen(); });
}
} // namespace

bool QVScreenRegistry::registerClass(const QString &className, Factory factory)
{
    // An existing entry is kept rather than replaced, so repeated registration cannot change what
    // a name creates.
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
    // The map is sorted by key, so the names come out in string order, not in the order they were
    // registered.
    for (const auto &[name, factory] : factories())
        names << name;
    return names;
}

ZRMyViewController *QVScreenRegistry::createByClassName(const QString &className)
{
    const auto found = factories().find(className);
    // The factory runs on each call, so two requests for one name give two separate screens.
    return found == factories().end() ? nullptr : found->second();
}

ZRMyViewController *QVScreenRegistry::createByClassName(const QString &className,
                                                        const QVariantMap &properties)
{
    ZRMyViewController *screen = createByClassName(className);
    if (!screen)
        return nullptr;
    // Properties are set after the constructor has finished, so a screen cannot read them there.
    // They are applied in key order, "chatter" before "isGroup" for example. A name the class does
    // not declare becomes a dynamic property, so a misspelt key raises no error.
    for (auto it = properties.begin(); it != properties.end(); ++it)
        screen->setProperty(it.key().toUtf8().constData(), it.value());
    return screen;
}

bool QVScreenRegistry::registerPlaceholder(const QString &className, const QString &title)
{
    // The name and title are captured by value because the factory is stored and runs long after
    // this call has returned.
    return registerClass(className, [className, title] {
        auto *screen = new QVPlaceholderViewController(title, QStringLiteral("该页面即将上线。"));
        screen->setPageClassName(className);
        return screen;
    });
}

void QVScreenRegistry::registerPageScreens()
{
    enter<QVSchoolOverViewController>("QVSchoolOverViewController");
    enter<QVSchoolNewsViewController>("QVSchoolNewsViewController");
    enter<QVSchoolIntroDetailViewController>("QVSchoolIntroDetailViewController");
    enter<QVSchoolAdressViewController>("QVSchoolAdressViewController");
    registerPlaceholder(QStringLiteral("QVNewsDetailViewController"), QStringLiteral("详情"));
    registerPlaceholder(QStringLiteral("QVNociceNewsWebViewController"), QStringLiteral("新闻"));
    registerPlaceholder(QStringLiteral("QVSchoolResourceViewController"), QStringLiteral("学校资源"));
}

void QVScreenRegistry::registerTabRootScreens()
{
    enter<QVRegionEducationViewController>("QVRegionEducationViewController");
    enter<QVMySchoolViewController>("QVMySchoolViewController");
    enter<QVMyClassViewController>("QVMyClassViewController");
    enter<QVUserCenterViewController>("QVUserCenterViewController");
}
