#include <gtest/gtest.h>

#include <memory>

#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRMyViewController.h"

namespace {

// The registry is one table for the whole program, so every case enters names of its own.
ZRMyViewController *makeTagged(const char *tag)
{
    auto *screen = new ZRMyViewController();
    screen->setProperty("madeBy", QString::fromLatin1(tag));
    return screen;
}

QString madeBy(const QString &className)
{
    std::unique_ptr<ZRMyViewController> screen(QVScreenRegistry::createByClassName(className));
    return screen ? screen->property("madeBy").toString() : QStringLiteral("<none>");
}

struct RefusalCase
{
    const char *name;
    const char *className; // entered first with a working factory unless empty
    const char *secondName;
    bool withFactory;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVScreenRegistryRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

// A second entry is refused and changes nothing: a name keeps the factory it was first entered with,
// so a screen entered twice (the app fills the registry on every start-up) is never swapped.
TEST_P(QVScreenRegistryRefusalTest, RefusedEntryChangesNothing)
{
    const RefusalCase &c = GetParam();
    const QString first = QString::fromLatin1(c.className);
    if (!first.isEmpty()) {
        ASSERT_TRUE(QVScreenRegistry::registerClass(first, [] { return makeTagged("first"); }));
    }
    const QStringList before = QVScreenRegistry::classNames();

    QVScreenRegistry::Factory second;
    if (c.withFactory)
        second = [] { return makeTagged("second"); };
    EXPECT_FALSE(QVScreenRegistry::registerClass(QString::fromLatin1(c.secondName), second));

    EXPECT_EQ(QVScreenRegistry::classNames(), before);
    if (!first.isEmpty()) {
        EXPECT_EQ(madeBy(first), QStringLiteral("first"));
    }
    EXPECT_EQ(madeBy(QString::fromLatin1(c.secondName)),
              !first.isEmpty() && first == QString::fromLatin1(c.secondName) ? QStringLiteral("first")
                                                                             : QStringLiteral("<none>"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, QVScreenRegistryRefusalTest,
    ::testing::Values(RefusalCase{"EmptyName", "", "", true},
                      RefusalCase{"NoFactory", "", "RegistryTestNoFactory", false},
                      RefusalCase{"NameTaken", "RegistryTestTaken", "RegistryTestTaken", true},
                      RefusalCase{"NameTakenNoFactory", "RegistryTestTakenBare", "RegistryTestTakenBare",
                                  false}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// An entered name makes a new screen per call with the opener's fields set by name; a name never
// entered makes none, with or without fields.
TEST(QVScreenRegistryTest, CreatesByNameWithFields)
{
    ASSERT_TRUE(QVScreenRegistry::registerClass(QStringLiteral("RegistryTestPage"),
                                                [] { return makeTagged("page"); }));
    EXPECT_TRUE(QVScreenRegistry::contains(QStringLiteral("RegistryTestPage")));
    EXPECT_TRUE(QVScreenRegistry::classNames().contains(QStringLiteral("RegistryTestPage")));

    const QVariantMap fields{{QStringLiteral("classId"), 42},
                             {QStringLiteral("title"), QStringLiteral("三年级")}};
    std::unique_ptr<ZRMyViewController> one(
        QVScreenRegistry::createByClassName(QStringLiteral("RegistryTestPage"), fields));
    std::unique_ptr<ZRMyViewController> two(
        QVScreenRegistry::createByClassName(QStringLiteral("RegistryTestPage")));
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->property("madeBy").toString(), QStringLiteral("page"));
    EXPECT_EQ(one->property("classId").toInt(), 42);
    EXPECT_EQ(one->property("title").toString(), QStringLiteral("三年级"));
    EXPECT_FALSE(two->property("classId").isValid());

    EXPECT_FALSE(QVScreenRegistry::contains(QStringLiteral("RegistryTestNever")));
    EXPECT_EQ(QVScreenRegistry::createByClassName(QStringLiteral("RegistryTestNever")), nullptr);
    EXPECT_EQ(QVScreenRegistry::createByClassName(QStringLiteral("RegistryTestNever"), fields), nullptr);
}

} // namespace
