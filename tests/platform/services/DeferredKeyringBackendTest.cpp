#include <optional>

#include <QFile>

#include <gtest/gtest.h>

#include "platform/services/DeferredKeyringBackend.h"
#include "platform/services/KeyringLoader.h"
#include "platform/services/KeyringProvider.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::DeferredKeyringBackend;
using platform::KeyringBackend;
using platform::KeyringLoader;

namespace {
using Call = void (*)(KeyringBackend &, KeyringBackend::Done);

// Each call the password store makes of the keyring.
struct KeyringCallCase
{
    const char *name;
    Call call;
};

class DeferredKeyringWithoutPlugin : public ::testing::TestWithParam<KeyringCallCase>
{
};
} // namespace

// Without the keychain plugin each call answers Unavailable, after the call has returned (the store
// times keyring calls from their start and settles them once), and the warning that names the missing
// file comes once for all calls. A backend that called through a missing plugin would crash here; one
// that answered inside the call would settle the store's call before it is set up.
TEST_P(DeferredKeyringWithoutPlugin, AnswersUnavailableLaterAndWarnsOnce)
{
    support::ExpectWarning warning(QStringLiteral("the keyring unavailable"));
    KeyringLoader loader({QStringLiteral("/nowhere/libqindra_keychain.so")});
    DeferredKeyringBackend backend(QStringLiteral("qindra-test"), &loader);
    for (int round = 0; round < 2; ++round) {
        std::optional<KeyringBackend::Status> status;
        GetParam().call(backend, [&](KeyringBackend::Status answer, const QString &) { status = answer; });
        EXPECT_FALSE(status.has_value());
        ASSERT_TRUE(support::pumpUntil([&] { return status.has_value(); }));
        EXPECT_EQ(*status, KeyringBackend::Status::Unavailable);
    }
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_TRUE(loader.errorString().contains(QStringLiteral("/nowhere/libqindra_keychain.so")));
    EXPECT_EQ(warning.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, DeferredKeyringWithoutPlugin,
    ::testing::Values(
        KeyringCallCase{"Read",
                        [](KeyringBackend &b, KeyringBackend::Done d) { b.read("parent", std::move(d)); }},
        KeyringCallCase{"Write", [](KeyringBackend &b,
                                    KeyringBackend::Done d) { b.write("parent", "pw", std::move(d)); }},
        KeyringCallCase{"Remove",
                        [](KeyringBackend &b, KeyringBackend::Done d) { b.remove("parent", std::move(d)); }}),
    [](const ::testing::TestParamInfo<KeyringCallCase> &info) { return std::string(info.param.name); });

// The build puts the keychain plugin where the process's loader looks, and it serves keyring backends;
// making the deferred backend loads nothing (the keyring itself is not called: a machine without a
// keyring service may take long to say so).
TEST(DeferredKeyringBackendTest, TheBuiltPluginServesAndIsLoadedOnlyWhenAsked)
{
    bool built = false;
    for (const QString &path : KeyringLoader::defaultCandidates())
        built = built || QFile::exists(path);
    ASSERT_TRUE(built) << "the build put no keychain plugin beside the tests";
    KeyringLoader loader(KeyringLoader::defaultCandidates());
    DeferredKeyringBackend backend(QStringLiteral("qindra-test"), &loader);
    EXPECT_FALSE(loader.isLoaded());
    platform::KeyringProvider *provider = loader.provider();
    ASSERT_NE(provider, nullptr) << loader.errorString().toStdString();
    EXPECT_NE(provider->makeBackend(QStringLiteral("qindra-test")), nullptr);
}
