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
