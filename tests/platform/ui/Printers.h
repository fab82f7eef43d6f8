/*
 * Lets GoogleTest print Qt values, finding these overloads by argument-dependent lookup in the
 * types' global namespace.
 */
#pragma once

#include <ostream>

#include <QRectF>
#include <QString>

// Readable values in test failures.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
// The last two numbers are width and height, not right and bottom edges.
inline void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}
