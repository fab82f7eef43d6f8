#include "SimPaging.h"

namespace sim {

namespace {
// The field's value, its default when the request lacks the field, none when neither gives a count.
std::optional<qint64> field(const SimRequest &request, const QString &name, std::optional<int> fallback)
{
    if (!request.has(name))
        return fallback ? std::optional<qint64>(*fallback) : std::nullopt;
    return SimPaging::count(request.value(name));
}
} // namespace

std::optional<qint64> SimPaging::count(const QString &text)
{
    // Ten digits hold every value up to kMaxFirstIndex; longer text is refused before it is summed.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value <= kMaxFirstIndex ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<SimPaging> SimPaging::fromRequest(const SimRequest &request, const SimPagingRules &rules)
{
    const QString pageName = QStringLiteral("page");
    if (!rules.pageAllowed && request.has(pageName))
        return std::nullopt;
    const std::optional<qint64> page = field(request, pageName, rules.pageAllowed ? rules.defaultPage : 0);
    const std::optional<qint64> rows = field(request, QStringLiteral("rows"), rules.defaultRows);
    if (!page || !rows || *page < 0 || *rows <= 0 || *rows > rules.maxRows)
        return std::nullopt;
    // Both are at most kMaxFirstIndex, so the product fits in 64 bits.
    if (*page * *rows > kMaxFirstIndex)
        return std::nullopt;
    return SimPaging(qsizetype(*page), qsizetype(*rows));
}

} // namespace sim
