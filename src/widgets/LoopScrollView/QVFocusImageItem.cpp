#include "widgets/LoopScrollView/QVFocusImageItem.h"

#include <QVariantMap>

#include "core/VariantValue.h"

QVFocusImageItem::QVFocusImageItem(const QString &title, const QString &image, int tag)
    : m_title(title), m_image(image), m_tag(tag)
{
}

QVFocusImageItem::QVFocusImageItem(const QVariant &dict)
{
    if (dict.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = dict.toMap();
    // Screens build these from server records, whose fields may come as text or as numbers.
    m_title = VariantValue::textValue(map.value(QStringLiteral("title")));
    m_image = VariantValue::textValue(map.value(QStringLiteral("image")));
    m_tag = int(VariantValue::integerValue(map.value(QStringLiteral("tag"))));
}
