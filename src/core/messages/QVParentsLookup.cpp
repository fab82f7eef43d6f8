/*
 * Filters the answer's entries down to usable parents, then lets the number left (none, one, more)
 * pick the outcome's kind and the fields filled with it.
 */
#include "core/messages/QVParentsLookup.h"

#include "core/VariantValue.h"

QVParentsLookup::Outcome QVParentsLookup::outcome(const QVariant &answer, int operationType)
{
    const bool call = operationType == kCall;
    QVariantList parents;
    if (answer.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : answer.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue;
            // A number of blanks counts as missing. With two parents of whom one has no number, a
            // call acts on the other at once, while a message offers both.
            if (call &&
                VariantValue::textValue(entry.toMap().value(QStringLiteral("mobile"))).trimmed().isEmpty())
                continue;
            parents << entry;
        }
    }
    Outcome result;
    // An answer that is not a list ends here too; the kind keeps its default, Alert.
    if (parents.isEmpty()) {
        result.alertText = QString::fromUtf8(call ? kNoPhoneText : kNoParentText);
        return result;
    }
    if (parents.size() == 1) {
        result.kind = Kind::Act;
        result.parent = parents.first().toMap();
        return result;
    }
    result.kind = Kind::Choose;
    result.message = QString::fromUtf8(call ? kChooseCallText : kChooseMessageText);
    result.parents = parents;
    for (const QVariant &entry : parents) {
        const QVariantMap parent = entry.toMap();
        const QString name = VariantValue::textValue(parent.value(QStringLiteral("name")));
        // Both texts go into one arg call, so a name that holds "%2" is not taken for a
        // placeholder.
        result.titles << (call ? QStringLiteral("%1: %2").arg(
                                     name, VariantValue::textValue(parent.value(QStringLiteral("mobile"))))
                               : name);
    }
    return result;
}
