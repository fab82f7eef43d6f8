// The executable `qindra` started in a fresh home, as a new user starts it: what its first screen
// costs.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QindraProcess.h"
#include "platform/ui/DrawnImageFileHeader.h"
#include "support/SimServerFixture.h"

namespace {

class QindraFirstStartTest : public support::SimServerFixture
{
};

// The libraries of `mapped` (paths, one a line) that the app should open only when first needed.
QByteArrayList deferredAmong(const QByteArrayList &mapped)
{
    QByteArrayList found;
    for (const QByteArray &name : QByteArray(QINDRA_DEFERRED_LIBRARIES).split(',')) {
        for (const QByteArray &path : mapped) {
            const QByteArray file = QFileInfo(QString::fromUtf8(path)).fileName().toUtf8();
            if (file.startsWith(name) && file.size() > name.size() &&
                (file[name.size()] == '.' || file[name.size()] == '-'))
                found << file;
        }
    }
    return found;
}

// The key a kept drawing was written under, read through the header the cache writes.
QString keyOfDrawing(const QString &path)
{
    QFile kept(path);
    if (!kept.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = kept.read(sizeof(platform::ui::DrawnImageFileHeader) + 4096);
    platform::ui::DrawnImageFileHeader header{};
    if (bytes.size() < qsizetype(sizeof header))
        return QString();
    std::memcpy(&header, bytes.constData(), sizeof header);
    return QString::fromUtf8(bytes.mid(sizeof header, header.keyBytes));
}

// The pictures of the first screen (the welcome page, the tabs behind it, the window's icon) come
// drawn with the build, beside the executable: the first start reads them as a later start reads the
// drawings it kept, so it maps neither Qt SVG nor the SVG plugin and draws no picture of its own (it
// would keep what it drew in the home). A first screen that shows a picture the build did not draw,
// drawings made under other keys or at another scale, or an app that does not look beside itself
// fails here, naming what was drawn or loaded; so does any other library the app opens only when first
// needed (the network, the keyring, SQLite, the XMPP and media libraries, the plugins).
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
    // The first line holds the time and the memory; the libraries mapped follow, one a line.
    QByteArrayList mapped = file.readAll().trimmed().split('\n');
    mapped.removeFirst();
    ASSERT_TRUE(std::any_of(mapped.cbegin(), mapped.cend(),
                            [](const QByteArray &path) { return path.contains("libQt6Widgets"); }))
        << "the report lists no libraries the window needs: " << mapped.join(' ').toStdString();
    const QByteArrayList deferred = deferredAmong(mapped);
    EXPECT_TRUE(deferred.isEmpty()) << "mapped by the first frame: " << deferred.join(' ').toStdString();

    // What the start drew itself is written to the home's drawings on the way out.
    const QString drawings = homePath() + QStringLiteral("/Library/Caches/drawn/");
    const QStringList drawn = QDir(drawings).entryList(QDir::Files);
    QStringList keys;
    for (const QString &name : drawn)
        keys << keyOfDrawing(drawings + name);
    EXPECT_TRUE(drawn.isEmpty()) << "drawn by the first start: "
                                 << keys.join(QStringLiteral(", ")).toStdString();
}

} // namespace
