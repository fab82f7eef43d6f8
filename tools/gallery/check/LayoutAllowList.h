#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The findings of the layout check that may stand for now: one line each, the entry's name, the kind of
// finding and why it stands ("known, being mended: …"). '#' starts a comment; blank lines are skipped.
namespace gallery {

class LayoutAllowList
{
public:
    // Reads the list's text. A line without all three parts, with an unknown kind, or repeated is an
    // error: errors() names it and the line allows nothing.
    static LayoutAllowList parse(const QString &text);

    QStringList errors() const { return m_errors; }
    // Whether the list lets `what` on `entry` stand; remembers that the line was used.
    bool allows(const QString &entry, const QString &what);
    // The lines about any of `entries` that allowed nothing so far: their fault is mended, and the
    // line should go.
    QStringList unused(const QStringList &entries) const;

private:
    struct Line
    {
        QString entry;
        QString what;
        bool used = false;
    };

    QList<Line> m_lines;
    QStringList m_errors;
};

} // namespace gallery
