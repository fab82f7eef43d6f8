#include <ostream>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/foundation/DeferredLibrary.h"
#include "platform/media/AmrNbDecoder.h"
#include "platform/media/AmrNbEncoder.h"
#include "platform/media/AmrNbLibrary.h"
#include "support/ExpectedWarnings.h"
#include "support/LogCapture.h"

using platform::DeferredLibrary;

namespace {

const QString kUnavailable = QStringLiteral("tested library unavailable");

// How a library can fail to open: the file is not there, is not a shared object, or lacks a function
// the caller needs.
struct UnopenableCase
{
    const char *scenario;
    // A file written into a scratch folder and named instead of `fileName`, when given.
    QByteArray scratchContent;
    QString fileName;
    std::vector<const char *> symbols;
    // What the reason must name.
    QStringList reasonHolds;
};

void PrintTo(const UnopenableCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class DeferredLibraryUnopenable : public ::testing::TestWithParam<UnopenableCase>
{
};

} // namespace

// A library that cannot be opened, or lacks a function, is not used: one warning says which and why,
// a second ask answers at once without trying or warning again. A loader that handed out the symbols
// it did find would let a caller jump through a null pointer for the one it did not.
TEST_P(DeferredLibraryUnopenable, IsNotUsedAndWarnsOnce)
{
    const UnopenableCase &c = GetParam();
    QTemporaryDir scratch;
    QString fileName = c.fileName;
    if (!c.scratchContent.isNull()) {
        fileName = scratch.filePath(QStringLiteral("libscratch.so"));
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.scratchContent);
    }
    support::ExpectWarning warning(kUnavailable);
    support::LogCapture console;
    DeferredLibrary library(QStringLiteral("tested library"), fileName, c.symbols);
    EXPECT_FALSE(library.load());
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(warning.count(), 1);
    for (const QString &fragment : c.reasonHolds) {
        EXPECT_TRUE(library.errorString().contains(fragment))
            << library.errorString().toStdString() << " lacks " << fragment.toStdString();
        EXPECT_TRUE(console.text().contains(fragment)) << console.text().toStdString();
    }
    EXPECT_FALSE(library.load());
    EXPECT_EQ(warning.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeferredLibraryUnopenable,
    ::testing::Values(
        UnopenableCase{
            "NoFile", {}, QStringLiteral("/nowhere/libgone.so.1"), {"cos"}, {"/nowhere/libgone.so.1"}},
        UnopenableCase{"NotALibrary", QByteArray("not a shared object\n"), {}, {"cos"}, {"libscratch.so"}},
        UnopenableCase{"LacksAFunction",
                       {},
                       QStringLiteral("libm.so.6"),
                       {"cos", "qindra_no_such_function", "sin"},
                       {"libm.so.6", "qindra_no_such_function"}}),
    [](const ::testing::TestParamInfo<UnopenableCase> &info) { return std::string(info.param.scenario); });

// A library that opens hands out each function by its place in the list, and a file named before the
// first use takes the place of the one given.
TEST(DeferredLibraryTest, FindsEveryFunctionOfTheFileNamedBeforeTheFirstUse)
{
    DeferredLibrary library(QStringLiteral("tested library"), QStringLiteral("/nowhere/libgone.so.1"),
                            {"cos", "sqrt"});
    library.setFileName(QStringLiteral("libm.so.6"));
    ASSERT_TRUE(library.load());
    EXPECT_TRUE(library.isLoaded());
    EXPECT_TRUE(library.errorString().isEmpty());
    const auto squareRoot = reinterpret_cast<double (*)(double)>(library.symbol(1));
    EXPECT_DOUBLE_EQ(squareRoot(2.25), 1.5);
    const auto cosine = reinterpret_cast<double (*)(double)>(library.symbol(0));
    EXPECT_DOUBLE_EQ(cosine(0), 1.0);
    // Named again after the first use: the library in use stays.
    library.setFileName(QStringLiteral("/nowhere/libgone.so.1"));
    EXPECT_TRUE(library.load());
}

// The voice codec is opened by its first coder, not at start, and round-trips a frame once opened: a
// wrong table (a function found under another's name) would corrupt the frame or crash here.
TEST(DeferredLibraryTest, TheVoiceCodecOpensOnFirstUseAndCodes)
{
    platform::media::AmrNbEncoder encoder(false);
    ASSERT_TRUE(platform::media::AmrNbLibrary::library().isLoaded());
    qint16 silence[platform::media::AmrNbEncoder::kFrameSamples] = {};
    const QByteArray frame = encoder.encode(silence, platform::media::AmrNbEncoder::kMode122);
    ASSERT_EQ(frame.size(), 32);
    platform::media::AmrNbDecoder decoder;
    qint16 samples[platform::media::AmrNbDecoder::kFrameSamples];
    EXPECT_TRUE(decoder.decode(frame, samples));
}
