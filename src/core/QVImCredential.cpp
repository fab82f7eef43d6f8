/*
 * Holds at most one issued credential in a function-local static that the three public methods
 * share: keep() fills or clears it and hands a usable token on to the IM client, passwordFor()
 * reads it, and forget() clears it.
 */
#include "core/QVImCredential.h"

#include <QRegularExpression>

#include "platform/services/ImClient.h"

namespace {
struct Issued
{
    QString account;
    QString token; // empty: unusable
};

// None while no credential was issued.
std::optional<Issued> &current()
{
    static std::optional<Issued> issued;
    return issued;
}

bool isCredential(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9._~-]+$"));
    return !text.isEmpty() && text.size() <= QVImCredential::kMaxLength && shape.match(text).hasMatch();
}
} // namespace

void QVImCredential::keep(const QString &account, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        current().reset();
        return;
    }
    const QString token = value.typeId() == QMetaType::QString ? value.toString() : QString();
    // A refused token is stored as an empty text, not dropped: with nothing stored, passwordFor()
    // would return nullopt and the caller would fall back to the shared password.
    current() = Issued{account, isCredential(token) ? token : QString()};
    if (!current()->token.isEmpty())
        platform::ImClient::instance().renewPassword(account, current()->token);
}

std::optional<QString> QVImCredential::passwordFor(const QString &account)
{
    if (!current())
        return std::nullopt;
    return current()->account == account ? current()->token : QString();
}

void QVImCredential::forget()
{
    current().reset();
}
