#include <ostream>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/WebEngineLoader.h"
#include "platform/ui/WebView.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::ui::WebEngineLoader;
using platform::ui::WebView;

namespace {

const QString kNoEngine = QStringLiteral("web pages unavailable: the plugin did not load");

// How a plugin can be missing: the file is not there, is not a library, or nothing is named at all.
struct MissingCase
{
    const char *scenario;
    // Files written into a scratch folder before the loader runs, by name, with their content.
    QList<QPair<QString, QByteArray>> files;
    QStringList candidates;
    // What the reason must name.
    QStringList reasonHolds;
};

void PrintTo(const MissingCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class WebEngineLoaderMissing : public ::testing::TestWithParam<MissingCase>
{
protected:
    QStringList candidates() const
    {
        QStringList paths;
        for (const QString &name : GetParam().candidates)
            paths << m_dir.filePath(name);
        return paths;
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const auto &[name, content] : GetParam().files) {
            QFile file(m_dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }

    QTemporaryDir m_dir;
};

} // namespace

// A plugin that cannot be loaded gives no engine and one warning that says why, naming each file
// tried; a second ask neither tries again nor warns again. A loader that tried a broken file first
// and then gave up would show here as a missing reason; one that handed out a non-engine object
// would crash the view.
TEST_P(WebEngineLoaderMissing, GivesNoEngineAndWarnsOnce)
{
    const MissingCase &c = GetParam();
    support::ExpectWarning warning(kNoEngine);
    WebEngineLoader loader(candidates());
    EXPECT_EQ(loader.engine(), nullptr);
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_EQ(warning.count(), 1);
    for (const QString &fragment : c.reasonHolds)
        EXPECT_TRUE(loader.errorString().contains(fragment))
            << loader.errorString().toStdString() << " lacks " << fragment.toStdString();
    EXPECT_EQ(loader.engine(), nullptr);
    EXPECT_EQ(warning.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebEngineLoaderMissing,
    ::testing::Values(
        MissingCase{"NoFile", {}, {"libgone.so"}, {"libgone.so", "no such file"}},
        MissingCase{"NotALibrary", {{"libtext.so", "not a shared object\n"}}, {"libtext.so"}, {"libtext.so"}},
        MissingCase{"EveryCandidateNamed",
                    {{"libtext.so", "not a shared object\n"}},
                    {"libgone.so", "libtext.so"},
                    {"libgone.so", "libtext.so"}},
        MissingCase{"NothingNamed", {}, {}, {"no plugin file"}}),
    [](const ::testing::TestParamInfo<MissingCase> &info) { return std::string(info.param.scenario); });

// The process's loader finds the plugin the build put beside the test programs, unless the path
// variable names another file, which is then the only one tried.
TEST(WebEngineLoaderTest, DefaultPlacesFindTheBuiltPlugin)
{
    const QByteArray saved = qgetenv(WebEngineLoader::kPathVariable);
    qunsetenv(WebEngineLoader::kPathVariable);
    const QStringList places = WebEngineLoader::defaultCandidates();
    ASSERT_FALSE(places.isEmpty());
    WebEngineLoader loader(places);
    EXPECT_NE(loader.engine(), nullptr) << loader.errorString().toStdString();
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_TRUE(loader.errorString().isEmpty());

    qputenv(WebEngineLoader::kPathVariable, "/nowhere/libengine.so");
    EXPECT_EQ(WebEngineLoader::defaultCandidates(), QStringList{"/nowhere/libengine.so"});
    if (saved.isNull())
        qunsetenv(WebEngineLoader::kPathVariable);
    else
        qputenv(WebEngineLoader::kPathVariable, saved);
}

// Without an engine the view says so where the page would be, and stays usable: a load fails as a
// failed page load does (the hooks hear its start and a failed end, so a host's spinner stops), a
// script gives undefined, and the view answers as an empty page. A view that dereferenced the
// missing page would crash here.
TEST(WebEngineLoaderTest, ViewWithoutEngineShowsWhyAndFailsLoads)
{
    support::ExpectWarning warning(kNoEngine);
    WebEngineLoader missing({QStringLiteral("/nowhere/libengine.so")});
    WebView view(QRectF(0, 0, 320, 480), missing);
    view.show();
    EXPECT_FALSE(view.hasEngine());
    EXPECT_EQ(warning.count(), 1);
    ASSERT_NE(view.noEngineLabel(), nullptr);
    EXPECT_EQ(view.noEngineLabel()->text(), QString::fromUtf16(WebView::kNoEngineText));
    EXPECT_TRUE(view.noEngineLabel()->isVisible());
    view.setFrame(QRectF(0, 0, 300, 400));
    support::pumpEvents();
    EXPECT_EQ(view.noEngineLabel()->frame(), QRectF(0, 0, 300, 400));

    int started = 0;
    QList<bool> finished;
    view.setLoadStartedHandler([&] { ++started; });
    view.setLoadFinishedHandler([&](bool ok) { finished << ok; });
    view.loadUrl(QUrl(QStringLiteral("http://127.0.0.1:9/news/")));
    QINDRA_PUMP_UNTIL(!finished.isEmpty());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, QList<bool>{false});
    EXPECT_FALSE(view.isLoading());
    view.loadHtmlString(QStringLiteral("<p>page</p>"));
    QINDRA_PUMP_UNTIL(finished.size() == 2);
    EXPECT_EQ(finished.last(), false);

    bool answered = false;
    QVariant result = 1;
    view.evaluateJavaScript(QStringLiteral("1 + 1"), [&](const QVariant &value) {
        answered = true;
        result = value;
    });
    QINDRA_PUMP_UNTIL(answered);
    EXPECT_FALSE(result.isValid());
    view.setScalesPageToFit(true);
    view.setZoomFactor(0.5);
    view.goBack();
    view.reload();
    EXPECT_TRUE(view.url().isEmpty());
    EXPECT_TRUE(view.title().isEmpty());
    EXPECT_FALSE(view.canGoBack());
    EXPECT_DOUBLE_EQ(view.zoomFactor(), 1.0);
    EXPECT_EQ(view.inputWidget(), nullptr);

    // A second view on the same loader warns no more.
    WebView second(QRectF(0, 0, 100, 100), missing);
    EXPECT_FALSE(second.hasEngine());
    EXPECT_EQ(warning.count(), 1);
}
