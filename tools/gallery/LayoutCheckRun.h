#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace gallery {

class Registry;

// Shows each entry at each size, runs the layout check over it and prints what it finds. Findings that
// the allow-list at `allowPath` lets stand are counted but do not fail. Returns the exit status: 0 when
// nothing else was found, 1 otherwise, 2 when the allow-list cannot be read or has errors.
int runLayoutCheck(const Registry &registry, const QStringList &names, const QList<QSize> &sizes,
                   const QString &allowPath);

} // namespace gallery
