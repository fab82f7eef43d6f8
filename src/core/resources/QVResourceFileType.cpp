#include "core/resources/QVResourceFileType.h"

#include <QFileInfo>

#include "core/VariantValue.h"

namespace {

struct ResourceFileKind
{
    const char *contentType;
    QStringList suffixes;
};

// The content type words of the resource lists' file-type filter that name something a viewer or a
// player shows; the file kinds the app itself sends and receives (JPEG and PNG pictures, AMR, WAV and
// AAC clips, MP4 and QuickTime movies) among them.
const ResourceFileKind kResourceFileKinds[] = {
    {"doc", {QStringLiteral("doc"), QStringLiteral("docx")}},
    {"xls", {QStringLiteral("xls"), QStringLiteral("xlsx")}},
    {"ppt", {QStringLiteral("ppt"), QStringLiteral("pptx")}},
    {"pdf", {QStringLiteral("pdf")}},
    {"image", {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif")}},
    {"audio", {QStringLiteral("mp3"), QStringLiteral("amr"), QStringLiteral("wav"), QStringLiteral("aac")}},
    {"video", {QStringLiteral("mp4"), QStringLiteral("mov")}},
};

// The text after the name's last dot, when there is one and something follows it.
std::optional<QString> nameExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return name.mid(dot + 1);
}

} // namespace

QStringList QVResourceFileType::suffixesOfType(const QString &contentType)
{
    for (const ResourceFileKind &kind : kResourceFileKinds)
        if (contentType == QLatin1String(kind.contentType))
            return kind.suffixes;
    return {};
}

std::optional<QString> QVResourceFileType::savedSuffix(const QVariantMap &attachment)
{
    const QStringList suffixes =
        suffixesOfType(VariantValue::textValue(attachment.value(QStringLiteral("attachmentContentType"))));
    const QVariant answered = attachment.value(QStringLiteral("attachmentSuffix"));
    const std::optional<QString> shown =
        nameExtension(VariantValue::textValue(attachment.value(QStringLiteral("attachmentName"))));
    // Only a text names a suffix: a number would pass as its digits.
    const QString suffix = (shown                                     ? *shown
                            : answered.typeId() == QMetaType::QString ? answered.toString()
                                                                      : QString())
                               .toLower();
    if (suffix.isEmpty() || !suffixes.contains(suffix))
        return std::nullopt;
    return suffix;
}

bool QVResourceFileType::mayOpen(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return false;
    for (const ResourceFileKind &kind : kResourceFileKinds)
        if (kind.suffixes.contains(suffix))
            return true;
    return false;
}
