#include <ostream>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/foundation/PluginModule.h"
#include "platform/media/MediaDevicesLoader.h"
#include "support/ExpectedWarnings.h"
#include "support/LogCapture.h"

using platform::PluginModule;

namespace {

const QString kNotLoaded = QStringLiteral("unavailable: the plugin did not load");
constexpr const char *kVariable = "QINDRA_TEST_PLUGIN";

// A plugin file the build makes for every test program: the multimedia plugin, in its default place.
QString builtPlugin()
{
    for (const QString &path : platform::media::MediaDevicesLoader::defaultCandidates())
        if (QFile::exists(path))
            return path;
    return {};
}

bool acceptsAny(QObject *)
{
    return true;
}

// How a module can fail to load: the file is not there, is not a library, holds a plugin of another
// kind, or nothing is named at all.
struct MissingCase
{
    const char *scenario;
    // Files written into a scratch folder before the module loads, by name, with their content.
    QList<QPair<QString, QByteArray>> files;
    // Names in the scratch folder; "built" stands for the built plugin file.
    QStringList candidates;
    bool acceptsThePlugin;
    // What the reason must name.
    QStringList reasonHolds;
};

void PrintTo(const MissingCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class PluginModuleMissing : public ::testing::TestWithParam<MissingCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const auto &[name, content] : GetParam().files) {
            QFile file(m_dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    QStringList candidates() const
    {
        QStringList paths;
        for (const QString &name : GetParam().candidates)
            paths << (name == "built" ? builtPlugin() : m_dir.filePath(name));
        return paths;
    }

    QTemporaryDir m_dir;
};

} // namespace

// A module that cannot be loaded gives no object and one warning that says what is unavailable, why
// (naming each file tried) and which variable names the file; a second ask neither tries again nor
// warns again. A module that kept a refused plugin would hand out an object of the wrong kind, one
// that tried again would warn at every use.
TEST_P(PluginModuleMissing, GivesNothingAndWarnsOnce)
{
    const MissingCase &c = GetParam();
    if (c.candidates.contains("built")) {
        ASSERT_FALSE(builtPlugin().isEmpty()) << "the build put no multimedia plugin beside the tests";
    }
    support::ExpectWarning warning(kNotLoaded);
    support::LogCapture console;
    PluginModule module(
        QStringLiteral("tested part"), candidates(), [&c](QObject *) { return c.acceptsThePlugin; },
        kVariable);
    EXPECT_EQ(module.instance(), nullptr);
    EXPECT_FALSE(module.isLoaded());
    EXPECT_EQ(warning.count(), 1);
    EXPECT_TRUE(console.text().contains(QStringLiteral("tested part unavailable")))
        << console.text().toStdString();
    EXPECT_TRUE(console.text().contains(QString::fromLatin1(kVariable))) << console.text().toStdString();
    for (const QString &fragment : c.reasonHolds)
        EXPECT_TRUE(module.errorString().contains(fragment))
            << module.errorString().toStdString() << " lacks " << fragment.toStdString();
    EXPECT_EQ(module.instance(), nullptr);
    EXPECT_EQ(warning.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PluginModuleMissing,
    ::testing::Values(
        MissingCase{"NoFile", {}, {"libgone.so"}, true, {"libgone.so", "no such file"}},
        MissingCase{
            "NotALibrary", {{"libtext.so", "not a shared object\n"}}, {"libtext.so"}, true, {"libtext.so"}},
        MissingCase{"OfAnotherKind", {}, {"built"}, false, {"a plugin of another kind"}},
        MissingCase{"EveryCandidateNamed",
                    {{"libtext.so", "not a shared object\n"}},
                    {"libgone.so", "libtext.so", "built"},
                    false,
                    {"libgone.so", "libtext.so", "another kind"}},
        MissingCase{"NothingNamed", {}, {}, true, {"no plugin file"}}),
    [](const ::testing::TestParamInfo<MissingCase> &info) { return std::string(info.param.scenario); });

// The first file that loads is kept, after files that do not: the same object at every ask, no
// warning, no reason.
TEST(PluginModuleTest, LoadsTheFirstFileThatServes)
{
    const QString built = builtPlugin();
    ASSERT_FALSE(built.isEmpty()) << "the build put no multimedia plugin beside the tests";
    PluginModule module(QStringLiteral("tested part"), {QStringLiteral("/nowhere/libgone.so"), built},
                        acceptsAny);
    QObject *object = module.instance();
    ASSERT_NE(object, nullptr) << module.errorString().toStdString();
    EXPECT_TRUE(module.isLoaded());
    EXPECT_TRUE(module.errorString().isEmpty());
    EXPECT_EQ(module.instance(), object);
}

// The default places are the program's folder and the plugins folder beside it, unless the variable
// names a file, which is then the only one tried.
TEST(PluginModuleTest, DefaultPlacesOrTheNamedFile)
{
    qunsetenv(kVariable);
    const QStringList places = PluginModule::defaultCandidates(kVariable, QStringLiteral("libpart.so"));
    ASSERT_EQ(places.size(), 2);
    EXPECT_TRUE(places[0].endsWith(QStringLiteral("/libpart.so")));
    EXPECT_TRUE(places[1].endsWith(QStringLiteral("/../plugins/libpart.so")));
    qputenv(kVariable, "/elsewhere/libpart.so");
    EXPECT_EQ(PluginModule::defaultCandidates(kVariable, QStringLiteral("libpart.so")),
              QStringList{"/elsewhere/libpart.so"});
    qunsetenv(kVariable);
}
