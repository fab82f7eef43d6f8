#pragma once

#include <compare>
#include <cstddef>
#include <functional>

#include <QDebug>
#include <QHashFunctions>

namespace platform::layout {

// The place of a row (tables) or an item (collections) in a sectioned list. Ordered by section, then
// row, so sorted paths read top to bottom.
class IndexPath
{
public:
    constexpr IndexPath() = default;
    constexpr IndexPath(int section, int row) : m_section(section), m_row(row) {}

    static constexpr IndexPath forRow(int row, int section) { return IndexPath(section, row); }
    static constexpr IndexPath forItem(int item, int section) { return IndexPath(section, item); }

    constexpr int section() const { return m_section; }
    constexpr int row() const { return m_row; }
    constexpr int item() const { return m_row; }
    // A default-made path points nowhere; lookups that find nothing answer it.
    constexpr bool isValid() const { return m_section >= 0 && m_row >= 0; }

    constexpr auto operator<=>(const IndexPath &) const = default;
    constexpr bool operator==(const IndexPath &) const = default;

private:
    int m_section = -1;
    int m_row = -1;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section(), path.row());
}

inline QDebug operator<<(QDebug debug, const IndexPath &path)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath(" << path.section() << ", " << path.row() << ')';
    return debug;
}

} // namespace platform::layout

namespace platform::ui {
// Tables and collections name their places by the same path.
using layout::IndexPath;
} // namespace platform::ui

template <> struct std::hash<platform::layout::IndexPath>
{
    size_t operator()(const platform::layout::IndexPath &path) const noexcept { return qHash(path); }
};
