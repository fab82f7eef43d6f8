#pragma once

#include <concepts>
#include <ostream>

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

// Readable failure messages for Qt values (GoogleTest finds these by argument-dependent lookup;
// without them it prints raw bytes) and for the rows of case tables.

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    if (!value.isValid()) {
        *os << "QVariant()";
        return;
    }
    const QJsonValue json = QJsonValue::fromVariant(value);
    QString text;
    if (json.isObject())
        text = QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
    else if (json.isArray())
        text = QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
    else
        text = value.toString();
    *os << value.typeName() << '(' << text.toStdString() << ')';
}

inline void PrintTo(const QRectF &rect, std::ostream *os)
{
    *os << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

inline void PrintTo(const QSizeF &size, std::ostream *os)
{
    *os << "QSizeF(" << size.width() << ", " << size.height() << ")";
}

inline void PrintTo(const QColor &color, std::ostream *os)
{
    *os << "rgb(" << color.red() << ", " << color.green() << ", " << color.blue() << ")";
}

inline void PrintTo(const QDateTime &date, std::ostream *os)
{
    *os << date.toString(Qt::ISODate).toStdString();
}

namespace scenario_cases {
// Prints a table case by its `scenario`. A file brings it in with `using scenario_cases::PrintTo;` in
// the namespace of its case structs, where GoogleTest looks for it.
template <typename Case>
requires requires(const Case &c)
{
    c.scenario;
}
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.scenario;
}
} // namespace scenario_cases

namespace named_cases {
// Prints a table case by its `name`; brought in the same way as scenario_cases::PrintTo.
template <typename Case>
requires requires(const Case &c)
{
    {
        c.name
        } -> std::convertible_to<const char *>;
}
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}
} // namespace named_cases
