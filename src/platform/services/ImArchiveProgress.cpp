#include "platform/services/ImArchiveProgress.h"

namespace platform {

QString ImArchiveProgress::newestRead() const
{
    return spans.isEmpty() ? position : spans.first().newest;
}

QString ImArchiveProgress::gapStart() const
{
    return spans.isEmpty() ? QString() : spans.first().oldest;
}

QString ImArchiveProgress::gapEnd() const
{
    return spans.size() > 1 ? spans.at(1).newest : position;
}

int ImArchiveProgress::found() const
{
    int sum = 0;
    for (const Span &span : spans)
        sum += span.found;
    return sum;
}

void ImArchiveProgress::readNewest(const QString &newest, const QString &oldest, int found, Ending ending)
{
    if (newest.isEmpty()) {
        // An empty archive: whatever the spans named is gone, and nothing is left to read.
        spans.clear();
        return;
    }
    switch (ending) {
    case Ending::Bound:
        spans.prepend({newest, oldest, found});
        return;
    case Ending::Known:
        if (spans.isEmpty()) {
            position = newest;
        } else {
            // The read joined the newest span from above; the gap below it is still to read.
            spans.first().newest = newest;
            spans.first().found += found;
        }
        return;
    case Ending::Start:
        position = newest;
        spans.clear();
        return;
    }
}

void ImArchiveProgress::readGap(const QString &oldest, int found, Ending ending)
{
    if (spans.isEmpty())
        return;
    Span &top = spans.first();
    switch (ending) {
    case Ending::Bound:
        if (!oldest.isEmpty())
            top.oldest = oldest;
        top.found += found;
        return;
    case Ending::Known:
        if (spans.size() > 1) {
            // The gap is closed: the two spans are one.
            spans[1].newest = top.newest;
            spans[1].found += top.found + found;
            spans.removeFirst();
            return;
        }
        break;
    case Ending::Start:
        break;
    }
    position = top.newest;
    spans.clear();
}

void ImArchiveProgress::seenLive(const QString &entry)
{
    if (entry.isEmpty())
        return;
    if (spans.isEmpty())
        position = entry;
    else
        spans.first().newest = entry;
}

} // namespace platform
