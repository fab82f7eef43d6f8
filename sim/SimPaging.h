#pragma once

#include <limits>
#include <optional>

#include <QList>
#include <QString>

#include "SimRequest.h"

namespace sim {

// What a list route takes as its "page" and "rows".
struct SimPagingRules
{
    int maxRows = 1000;
    // Taken when the request has no such field at all; without one the field is required.
    std::optional<int> defaultPage;
    std::optional<int> defaultRows;
    // False for a list that is one page only: a "page" field is refused.
    bool pageAllowed = true;

    static SimPagingRules upTo(int maxRows)
    {
        SimPagingRules rules;
        rules.maxRows = maxRows;
        return rules;
    }
    SimPagingRules withDefaults(std::optional<int> page, std::optional<int> rows) const
    {
        SimPagingRules rules = *this;
        rules.defaultPage = page;
        rules.defaultRows = rows;
        return rules;
    }
    SimPagingRules withoutPage() const
    {
        SimPagingRules rules = *this;
        rules.pageAllowed = false;
        return rules;
    }
};

// One page of a list: "page" from 0, "rows" records a page. Every list route reads its paging here,
// so that no route can be handed a first index that is negative or overflows: a value that is not
// a plain decimal number, out of range, or whose first index (page × rows) would pass
// kMaxFirstIndex is refused, never wrapped round to another page.
class SimPaging
{
public:
    static constexpr qint64 kMaxFirstIndex = std::numeric_limits<int>::max();

    // The page the request asks for; none when a field is missing (without a default), empty, not
    // a decimal number or out of range.
    static std::optional<SimPaging> fromRequest(const SimRequest &request,
                                                const SimPagingRules &rules = SimPagingRules());
    // A count written in plain decimal digits, at most kMaxFirstIndex; none otherwise (signs,
    // spaces, empty text and larger values included).
    static std::optional<qint64> count(const QString &text);

    qsizetype page() const { return m_page; }
    qsizetype rows() const { return m_rows; }
    // The index of the page's first record; never negative and never past kMaxFirstIndex.
    qsizetype first() const { return m_page * m_rows; }

    // The records of this page out of the whole list: empty past its end.
    template <typename T> QList<T> of(const QList<T> &records) const
    {
        return first() >= records.size() ? QList<T>() : records.mid(first(), m_rows);
    }

private:
    SimPaging(qsizetype page, qsizetype rows) : m_page(page), m_rows(rows) {}

    qsizetype m_page;
    qsizetype m_rows;
};

} // namespace sim
