/*
 * Runs the layout check over gallery entries and turns the findings into printed lines, totals by
 * kind and an exit status. The allow-list is read first, since a bad one ends the run before any
 * screen is made. Each entry is then shown at each size, checked, and compared as a picture with
 * others from the same run. The allow-list sorts every finding into allowed or failing, and the
 * list of failing entries built on the way decides the result.
 */
#include "LayoutCheckRun.h"

#include <cstdio>
#include <map>

#include <QElapsedTimer>
#include <QFile>

#include "Gallery.h"
#include "check/LayoutAllowList.h"
#include "check/LayoutCheck.h"
#include "check/PictureTwins.h"
#include "platform/ui/Image.h"

namespace gallery {
namespace {

// The picture an image view shows for an image that could not be fetched.
const char *const kBrokenImageName = "imageDownloadFail.png";

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

int runLayoutCheck(const Registry &registry, const QStringList &names, const QList<QSize> &sizes,
                   const QString &allowPath)
{
    LayoutAllowList allowed;
    if (!allowPath.isEmpty()) {
        QFile file(allowPath);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "gallery: cannot read the allow-list %s\n", qPrintable(allowPath));
            return 2;
        }
        allowed = LayoutAllowList::parse(QString::fromUtf8(file.readAll()));
        // All errors are printed before giving up, so a faulty list can be corrected in one go.
        for (const QString &error : allowed.errors())
            std::fprintf(stderr, "%s: %s\n", qPrintable(allowPath), qPrintable(error));
        if (!allowed.errors().isEmpty())
            return 2;
    }

    std::map<QString, int> allowedByKind;
    std::map<QString, int> failedByKind;
    QStringList failedEntries;
    // Lives outside both loops because twins are looked for between entries; a new one for each
    // screen would have nothing to compare with.
    PictureTwins pictures;
    QElapsedTimer timer;
    timer.start();
    for (const QString &name : names) {
        for (const QSize &size : sizes) {
            const std::unique_ptr<QWidget> widget = registry.show(name, size);
            if (!widget) {
                // An entry without a screen fails directly: the allow-list is not asked, and the
                // totals by kind do not include it.
                std::printf("FAIL %s %s: the entry made no screen\n", qPrintable(name),
                            qPrintable(sizeName(size)));
                failedEntries << name;
                continue;
            }
            LayoutCheck check;
            check.setBrokenImages({platform::ui::Image::named(QString::fromLatin1(kBrokenImageName))});
            QList<LayoutFinding> findings = check.run(widget.get());
            // The twin is added to the same list as the layout findings, so it too can be allowed
            // and is counted by kind.
            const QString twin = pictures.twinOf(name, widget->grab().toImage());
            if (!twin.isEmpty())
                findings << LayoutFinding{name, finding::kSamePicture,
                                          QStringLiteral("pixel for pixel the picture of %1").arg(twin)};
            // The same fault on every row of a list is one finding, counted.
            std::map<QString, int> lines;
            for (const LayoutFinding &found : findings) {
                const bool stands = allowed.allows(name, found.what);
                // Picks one of the two maps, then raises the count for this kind; a kind not seen
                // before starts at 0.
                ++(stands ? allowedByKind : failedByKind)[found.what];
                if (!stands && !failedEntries.contains(name))
                    failedEntries << name;
                // The text is also the key for grouping. Twelve rows with the same widget, fault
                // and detail print one line ending in x12, while the total for that kind rises by
                // 12.
                const QString line = QStringLiteral("%1 %2 %3 %4: %5 (%6)")
                                         .arg(stands ? QStringLiteral("allowed") : QStringLiteral("FAIL"),
                                              name, sizeName(size), found.what, found.widget, found.detail);
                ++lines[line];
            }
            for (const auto &[line, count] : lines) {
                if (count > 1)
                    std::printf("%s x%d\n", qPrintable(line), count);
                else
                    std::printf("%s\n", qPrintable(line));
            }
            // Flushed after each screen, so that results already found are not left in the buffer
            // if a later entry crashes.
            std::fflush(stdout);
        }
    }
    // Asked only after the loops, when every finding has been put to the allow-list. These notes
    // do not change the exit status.
    for (const QString &line : allowed.unused(names))
        std::printf("note: the allow-list line \"%s\" allowed nothing: remove it\n", qPrintable(line));
    QStringList kinds;
    for (const auto &[kind, count] : failedByKind)
        kinds << QStringLiteral("%1 %2").arg(kind).arg(count);
    QStringList allowedKinds;
    for (const auto &[kind, count] : allowedByKind)
        allowedKinds << QStringLiteral("%1 %2").arg(kind).arg(count);
    // The entry count is the number of names, not names times sizes. Elapsed time is in
    // milliseconds, so 2500 prints as 2.5 s.
    std::printf("checked %lld entries at %lld size(s) in %.1f s; failing: %s; allowed: %s\n",
                static_cast<long long>(names.size()), static_cast<long long>(sizes.size()),
                double(timer.elapsed()) / 1000.0,
                kinds.isEmpty() ? "none" : qPrintable(kinds.join(QStringLiteral(", "))),
                allowedKinds.isEmpty() ? "none" : qPrintable(allowedKinds.join(QStringLiteral(", "))));
    if (!failedEntries.isEmpty()) {
        std::printf("entries with findings not on the allow-list (%s): %s\n", qPrintable(allowPath),
                    qPrintable(failedEntries.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}

} // namespace gallery
