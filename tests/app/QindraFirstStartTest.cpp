// The executable `qindra` started in a fresh home, as a new user starts it: what its first screen
// costs.
#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QindraProcess.h"
#include "support/SimServerFixture.h"

namespace {

class QindraFirstStartTest : public support::SimServerFixture
{
};

// The pictures of the first screen (the welcome page, the tabs behind it, the window's icon) come
// drawn with the build, beside the executable: the first start reads them as a later start reads the
// drawings it kept, so it maps neither Qt SVG nor the SVG plugin and draws no picture of its own (it
// would keep what it drew in the home). A first screen that shows a picture the build did not draw,
// drawings made under other keys or at another scale, or an app that does not look beside itself
// fails here, naming what was drawn or loaded.
TEST_F(QindraFirstStartTest, FirstScreenDrawsNoPictureOfItsOwn)
{
    QTemporaryDir reports;
    ASSERT_TRUE(reports.isValid());
    const QString report = reports.filePath(QStringLiteral("first-frame"));
    const test::QindraRun run =
        test::runQindra({"--home", homePath(), "--server", baseUrl()},
                        {{QStringLiteral("QINDRA_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1")},
                         {QStringLiteral("QINDRA_FIRST_FRAME_REPORT"), report}},
                        30'000);
    ASSERT_TRUE(run.ended) << run.errorOutput.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();

    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no first-frame report";
    QByteArrayList svgLibraries;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.contains("Svg") || line.contains("qindra_svg"))
            svgLibraries << line;
    EXPECT_TRUE(svgLibraries.isEmpty()) << svgLibraries.join(' ').toStdString();

    // What the start drew itself is written to the home's drawings on the way out.
    const QStringList drawn =
        QDir(homePath() + QStringLiteral("/Library/Caches/drawn")).entryList(QDir::Files);
    QStringList keys;
    for (const QString &name : drawn) {
        QFile kept(homePath() + QStringLiteral("/Library/Caches/drawn/") + name);
        // The key follows the file's 48-byte header, which gives its length at byte 12.
        const QByteArray bytes = kept.open(QIODevice::ReadOnly) ? kept.read(48 + 4096) : QByteArray();
        quint32 keyBytes = 0;
        if (bytes.size() >= 48)
            std::memcpy(&keyBytes, bytes.constData() + 12, sizeof keyBytes);
        keys << QString::fromUtf8(bytes.mid(48, keyBytes));
    }
    EXPECT_TRUE(drawn.isEmpty()) << "drawn by the first start: "
                                 << keys.join(QStringLiteral(", ")).toStdString();
}

} // namespace
