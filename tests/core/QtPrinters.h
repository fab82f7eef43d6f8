#pragma once

#include <ostream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// Readable failure messages for Qt values in this folder's tests (GoogleTest finds these by
// argument-dependent lookup; without them it prints raw bytes).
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
