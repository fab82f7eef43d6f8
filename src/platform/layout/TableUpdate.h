#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QString>

#include "platform/layout/IndexPath.h"

namespace platform::layout {

// A batch of row and section changes that a data source has already made, as a table is told of them:
// deletions and reloads name the places before the batch, insertions the places after it. The batch
// checks itself against the row counts before and after, and tells where the rows that stay end up.
class TableUpdate
{
public:
    void deleteSections(const QList<int> &sections) { m_deletedSections << sections; }
    void insertSections(const QList<int> &sections) { m_insertedSections << sections; }
    void reloadSections(const QList<int> &sections) { m_reloadedSections << sections; }
    void deleteRows(const QList<IndexPath> &indexPaths) { m_deletedRows << indexPaths; }
    void insertRows(const QList<IndexPath> &indexPaths) { m_insertedRows << indexPaths; }
    void reloadRows(const QList<IndexPath> &indexPaths) { m_reloadedRows << indexPaths; }
    bool isEmpty() const;

    // Why the batch does not fit the row counts before it (one per section) and after it, or an empty
    // text when it does: a place that does not exist, or counts that do not add up.
    QString problem(const std::vector<int> &oldCounts, const std::vector<int> &newCounts) const;

    // Whether the row at the old place is reloaded, by itself or with its section.
    bool reloads(const IndexPath &oldIndexPath) const;

    // For a batch that fits: the new place of the row at an old place (a row that stays moves up by the
    // deletions before it and down by the insertions at or above it), or none for a row or section the
    // batch deletes and for places outside the old sections.
    std::function<IndexPath(const IndexPath &)> newIndexPaths(int oldSectionCount) const;

private:
    QList<int> m_deletedSections;
    QList<int> m_insertedSections;
    QList<int> m_reloadedSections;
    QList<IndexPath> m_deletedRows;
    QList<IndexPath> m_insertedRows;
    QList<IndexPath> m_reloadedRows;
};

} // namespace platform::layout
