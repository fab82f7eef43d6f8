#pragma once

#include <QList>
#include <QString>

namespace platform {

// How far one of the server's archives has been read, as the catch-up keeps it between reads.
//
// Everything up to `position` has been read (empty: nothing yet). A read goes back from the archive's
// newest entry and stops at the entry read before; one that stops at its bound of pages first leaves
// a span: the entries from its newest back to its oldest were read, those before its oldest, down to
// the next span or to the position, not yet. Later reads go on below the newest span, one bounded read
// at a time, and close the gaps from the newest down; the position moves to the newest entry read only
// once nothing unread lies below it. So a read cut short by its bound is never taken for one that
// reached what was read before, however much a peer puts in the archive.
struct ImArchiveProgress
{
    // A stretch of the archive read back from `newest` to `oldest`, which brought `found` messages.
    struct Span
    {
        QString newest;
        QString oldest;
        int found = 0;
        bool operator==(const Span &) const = default;
    };

    // How a read of the archive ended.
    enum class Ending {
        Bound, // it read as many pages as a read may: what is before its oldest entry is yet to read
        Known, // it reached the entry read before
        Start  // it reached the archive's start, or found enough for a store that had read nothing
    };

    QString position;
    QList<Span> spans; // newest first

    bool hasGap() const { return !spans.isEmpty(); }
    // Where a read from the archive's newest entry stops: the newest entry read before.
    QString newestRead() const;
    // A read of the newest gap begins before this entry (the newest span's oldest) ...
    QString gapStart() const;
    // ... and stops at this one (the next span's newest, or the position; empty: the archive's start).
    QString gapEnd() const;
    // The messages the spans brought.
    int found() const;

    // A read from the archive's newest entry, `newest`, went back to `oldest` and found `found` messages.
    // An empty `newest`: the archive holds nothing, and nothing is left to read.
    void readNewest(const QString &newest, const QString &oldest, int found, Ending ending);
    // A read of the newest gap went back to `oldest` and found `found` messages.
    void readGap(const QString &oldest, int found, Ending ending);
    // An entry that came live, newer than anything read: everything up to it is read once the gaps are.
    void seenLive(const QString &entry);

    bool operator==(const ImArchiveProgress &) const = default;
};

} // namespace platform
