/*
 * Shows the name that the follower m_user delivers through showNameOf, or a fixed one after the
 * follower has been told to forget its user.
 */
#include "messages/QVCNameLabel.h"

#include "core/VariantValue.h"

QVCNameLabel::QVCNameLabel(QWidget *parent) : Label(parent) {}

QVCNameLabel::QVCNameLabel(const QRectF &frame, QWidget *parent) : Label(frame, parent) {}

void QVCNameLabel::setUserNameWithUserId(const QString &userId)
{
    // When follow returns false the text is emptied, so the previous user's name does not linger.
    if (!m_user.follow(userId))
        setText(QString());
}

void QVCNameLabel::requestUserInfoWithUserId(const QString &userId)
{
    m_user.lookUp(userId);
}

void QVCNameLabel::setNameWithoutLookup(const QString &name)
{
    m_user.forget();
    setText(name);
}

void QVCNameLabel::showNameOf(const QVariantMap &record)
{
    setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
}
