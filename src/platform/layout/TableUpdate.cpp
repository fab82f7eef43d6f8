/*
 * Checks a batch of table changes against the row counts before and after it, and translates old
 * row places into new ones. Both jobs rest on sectionMap(), which pairs each surviving old section
 * with its new number; deleted rows are then looked up by the old number and inserted rows by the
 * new one. The mapping from newIndexPaths() checks nothing against the new counts, so it is
 * meaningful only for a batch for which problem() gave an empty text.
 */
#include "platform/layout/TableUpdate.h"

#include <algorithm>
#include <memory>

#include <QHash>
#include <QSet>

namespace platform::layout {

namespace {
// Where each old section ends up, -1 for a deleted one: the sections that stay keep their order and
// step over the inserted places.
std::vector<int> sectionMap(int oldSectionCount, const QSet<int> &deleted, const QSet<int> &inserted)
{
    // With four old sections, 1 deleted and 0 inserted, the map becomes {1, -1, 2, 3}: section 0
    // steps over the inserted place, section 1 is gone, and the others take the next free places.
    std::vector<int> map(size_t(qMax(0, oldSectionCount)), -1);
    for (int section = 0, next = 0; section < oldSectionCount; ++section) {
        if (deleted.contains(section))
            continue;
        // A loop, not a single test, because several inserted sections can lie next to each other.
        while (inserted.contains(next))
            ++next;
        map[size_t(section)] = next++;
    }
    return map;
}
} // namespace

bool TableUpdate::isEmpty() const
{
    return m_deletedSections.isEmpty() && m_insertedSections.isEmpty() && m_reloadedSections.isEmpty() &&
           m_deletedRows.isEmpty() && m_insertedRows.isEmpty() && m_reloadedRows.isEmpty();
}

QString TableUpdate::problem(const std::vector<int> &oldCounts, const std::vector<int> &newCounts) const
{
    const int oldSectionCount = int(oldCounts.size());
    const int newSectionCount = int(newCounts.size());
    // The sets fold repeated section numbers into one, so a section named twice counts once in the
    // sum below.
    const QSet<int> deleted(m_deletedSections.cbegin(), m_deletedSections.cend());
    const QSet<int> inserted(m_insertedSections.cbegin(), m_insertedSections.cend());
    for (int section : deleted)
        if (section < 0 || section >= oldSectionCount)
            return QStringLiteral("section %1 to delete does not exist (there were %2)")
                .arg(section)
                .arg(oldSectionCount);
    for (int section : m_reloadedSections)
        if (section < 0 || section >= oldSectionCount)
            return QStringLiteral("section %1 to reload does not exist (there were %2)")
                .arg(section)
                .arg(oldSectionCount);
    for (int section : inserted)
        if (section < 0 || section >= newSectionCount)
            return QStringLiteral("section %1 to insert is beyond the %2 sections the data source answers")
                .arg(section)
                .arg(newSectionCount);
    if (oldSectionCount - deleted.size() + inserted.size() != newSectionCount)
        return QStringLiteral("there were %1 sections, %2 deleted and %3 inserted, but the data source "
                              "answers %4")
            .arg(oldSectionCount)
            .arg(deleted.size())
            .arg(inserted.size())
            .arg(newSectionCount);
    QHash<int, QSet<int>> deletedRows;
    QHash<int, QSet<int>> insertedRows;
    // Reloaded rows are checked here with the deleted ones, as both name old places, but they stay
    // out of deletedRows because a reload leaves the row count alone. The section range is tested
    // before the row, which keeps the index into oldCounts valid.
    for (const IndexPath &path : m_deletedRows + m_reloadedRows) {
        if (path.section() < 0 || path.section() >= oldSectionCount || path.row() < 0 ||
            path.row() >= oldCounts[size_t(path.section())])
            return QStringLiteral("row %1 of section %2 to delete or reload does not exist")
                .arg(path.row())
                .arg(path.section());
    }
    for (const IndexPath &path : m_deletedRows)
        deletedRows[path.section()].insert(path.row());
    for (const IndexPath &path : m_insertedRows) {
        if (path.section() < 0 || path.section() >= newSectionCount || path.row() < 0 ||
            path.row() >= newCounts[size_t(path.section())])
            return QStringLiteral("row %1 of section %2 to insert is beyond what the data source answers")
                .arg(path.row())
                .arg(path.section());
        insertedRows[path.section()].insert(path.row());
    }
    // The checks so far make the surviving sections fill exactly the places no insertion takes, so
    // each mapped number is a valid index into newCounts.
    const std::vector<int> sections = sectionMap(oldSectionCount, deleted, inserted);
    for (int section = 0; section < oldSectionCount; ++section) {
        const int now = sections[size_t(section)];
        if (now < 0)
            continue;
        // A section of 5 rows with rows 1 and 3 deleted and one inserted must now have 4. Sections
        // without an entry yield an empty set and so add nothing.
        const int expected = oldCounts[size_t(section)] - int(deletedRows.value(section).size()) +
                             int(insertedRows.value(now).size());
        if (expected != newCounts[size_t(now)])
            return QStringLiteral("section %1 had %2 rows, %3 deleted and %4 inserted, but the data source "
                                  "answers %5")
                .arg(section)
                .arg(oldCounts[size_t(section)])
                .arg(deletedRows.value(section).size())
                .arg(insertedRows.value(now).size())
                .arg(newCounts[size_t(now)]);
    }
    return QString();
}

bool TableUpdate::reloads(const IndexPath &oldIndexPath) const
{
    return m_reloadedRows.contains(oldIndexPath) || m_reloadedSections.contains(oldIndexPath.section());
}

// The returned function shares ownership of its own prepared tables, so it stays usable after this
// batch changes or is destroyed, and copying it is cheap.
std::function<IndexPath(const IndexPath &)> TableUpdate::newIndexPaths(int oldSectionCount) const
{
    struct Moves
    {
        int oldSectionCount = 0;
        std::vector<int> sections;
        QHash<int, std::vector<int>> deletedRows;  // by old section, sorted
        QHash<int, std::vector<int>> insertedRows; // by new section, sorted
    };
    auto moves = std::make_shared<Moves>();
    moves->oldSectionCount = oldSectionCount;
    moves->sections =
        sectionMap(oldSectionCount, QSet<int>(m_deletedSections.cbegin(), m_deletedSections.cend()),
                   QSet<int>(m_insertedSections.cbegin(), m_insertedSections.cend()));
    for (const IndexPath &path : m_deletedRows)
        moves->deletedRows[path.section()].push_back(path.row());
    for (const IndexPath &path : m_insertedRows)
        moves->insertedRows[path.section()].push_back(path.row());
    // Sorting is needed by the binary searches and the insertion walk below; a repeated row would
    // otherwise shift the rows after it twice.
    for (auto *rowsBySection : {&moves->deletedRows, &moves->insertedRows})
        for (auto &rows : *rowsBySection) {
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        }
    return [moves](const IndexPath &path) -> IndexPath {
        if (!path.isValid() || path.section() >= moves->oldSectionCount)
            return IndexPath();
        const int section = moves->sections[size_t(path.section())];
        if (section < 0)
            return IndexPath();
        static const std::vector<int> none;
        const auto deletedIt = moves->deletedRows.constFind(path.section());
        const std::vector<int> &deleted = deletedIt == moves->deletedRows.cend() ? none : *deletedIt;
        if (std::binary_search(deleted.begin(), deleted.end(), path.row()))
            return IndexPath();
        // lower_bound's position equals the number of deleted rows above this one: with rows 1 and
        // 3 deleted, old row 4 becomes 2.
        int row =
            path.row() - int(std::lower_bound(deleted.begin(), deleted.end(), path.row()) - deleted.begin());
        const auto insertedIt = moves->insertedRows.constFind(section);
        // Rows must come in ascending order, since each insertion counted moves the row down
        // before the next is compared. Continuing with row 2 and insertions at 0 and 3: 0 moves it
        // to 3, then 3 moves it to 4.
        if (insertedIt != moves->insertedRows.cend())
            for (int insertedRow : *insertedIt) {
                if (insertedRow > row)
                    break;
                ++row;
            }
        return IndexPath(section, row);
    };
}

} // namespace platform::layout
