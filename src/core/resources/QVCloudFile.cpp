/*
 * Turns a cloud disk's view type into its request, cache name and title, and a file record into
 * its texts, its download and its local state. safeBaseName() stands before every local path built
 * here from a record: transfer() and localState() both stop when it gives none. Both take their
 * paths from copyPath() and partialPath(), so the state read from disk belongs to the files the
 * download writes. Nothing is kept between calls; the user, school and class are asked for each
 * time.
 */
#include "core/resources/QVCloudFile.h"
#include "core/QVOutsideText.h"

#include <QDir>
#include <QFileInfo>

#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/net/UrlEscaping.h"

namespace {
constexpr int kCloudFileMaxNameLength = 200;
}

QString QVCloudFile::cacheName(int viewType)
{
    if (viewType == SchoolDisk)
        return QString::fromLatin1(QVCacheNames::kSchoolCloudDiskCacheName)
            .arg(QVUserTool::currentSchoolId());
    if (viewType == ClassDisk)
        return QString::fromLatin1(QVCacheNames::kClassCloudDiskCacheName)
            .arg(QVUserTool::currentClassId().toString());
    return {};
}

QVariantMap QVCloudFile::requestParameters(int viewType)
{
    if (viewType == SchoolDisk)
        return {{QStringLiteral("flag"), 0}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 1000}};
    if (viewType == ClassDisk)
        return {{QStringLiteral("flag"), 1},
                {QStringLiteral("classesId"), QVUserTool::currentClassId()},
                {QStringLiteral("page"), 0},
                {QStringLiteral("rows"), 1000}};
    return {};
}

QString QVCloudFile::title(int viewType)
{
    if (viewType == SchoolDisk)
        return QStringLiteral("学校云盘");
    if (viewType == ClassDisk)
        return QStringLiteral("班级云盘");
    return {};
}

QString QVCloudFile::sizeText(double bytes)
{
    constexpr double kGiga = 1073741824.0;
    constexpr double kMega = 1048576.0;
    // The limits themselves belong to the smaller unit: 1572864 bytes give "1.50MB", but exactly
    // 1048576 give "1024.00KB".
    if (bytes > kGiga)
        return QString::asprintf("%0.2fGB", bytes / kGiga);
    if (bytes > kMega)
        return QString::asprintf("%0.2fMB", bytes / kMega);
    return QString::asprintf("%0.2fKB", bytes / 1024.0);
}

QString QVCloudFile::descriptionText(const QVariantMap &record)
{
    const QString date =
        TimeSeparate::timeMYDWithTimeIntervalSince1970(record.value(QStringLiteral("createTime")).toDouble());
    // The three texts go in with one arg() call, so a "%3" inside a teacher's name is not taken
    // for a place to fill.
    return QStringLiteral("%1 %2 %3")
        .arg(date, QVOutsideText::isolated(record.value(QStringLiteral("teacherName")).toString()),
             sizeText(record.value(QStringLiteral("size")).toDouble()));
}

std::optional<QString> QVCloudFile::safeBaseName(const QVariant &nameFile)
{
    // A number would also convert to text, so the type is checked before toString().
    if (nameFile.typeId() != QMetaType::QString)
        return std::nullopt;
    QString name = nameFile.toString();
    // Without a separator both searches give -1 and the whole name stays; "a/b\c.pdf" gives
    // "c.pdf", whichever separator comes last.
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    QString safe;
    for (const QChar c : std::as_const(name))
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            safe += c;
    safe = safe.trimmed();
    // Tested only after the invisible characters and outer blanks are gone; otherwise two dots
    // with a zero-width space between them would pass here and turn into ".." afterwards.
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String("..") ||
        safe.size() > kCloudFileMaxNameLength)
        return std::nullopt;
    return safe;
}

QString QVCloudFile::copyPath(const QString &safeName)
{
    const QString folder = platform::AppHome::documentsPath() +
                           QStringLiteral("/CloudDisk/Folder_%1").arg(QVUserTool::currentUserId());
    return folder + QLatin1Char('/') + safeName;
}

QString QVCloudFile::partialPath(const QString &safeName)
{
    return QVResourceTool::getResourceTempPathWithFileName(QStringLiteral("temp_%1.rar").arg(safeName));
}

std::optional<QVDownloadHndler::Transfer> QVCloudFile::transfer(const QVariantMap &record)
{
    const std::optional<QString> name = safeBaseName(record.value(QStringLiteral("nameFile")));
    if (!name)
        return std::nullopt;
    QVDownloadHndler::Transfer transfer;
    // The prefix keeps cloud files apart from resource transfers in the same queue, whose keys
    // start with a type number.
    transfer.key = QStringLiteral("cloud/") + *name;
    // The server is asked for the name exactly as it listed it, escaped as one component; the
    // cleaned name serves only the local files.
    transfer.url =
        QUrl(QVConfigrationTool::schoolRoot() + QStringLiteral("file/download/") +
                 platform::UrlEscaping::encodeComponent(record.value(QStringLiteral("nameFile")).toString()),
             QUrl::StrictMode);
    transfer.tempPath = partialPath(*name);
    transfer.finalPath = copyPath(*name);
    const QVariant size = record.value(QStringLiteral("size"));
    // 0 means that no size is known, so a missing, unreadable or negative size turns off the
    // queue's size check.
    transfer.expectedSize = size.canConvert<qint64>() ? qMax<qint64>(0, size.toLongLong()) : 0;
    transfer.item = record;
    return transfer;
}

QVCloudFile::LocalState QVCloudFile::localState(const QVariantMap &record)
{
    LocalState state;
    const std::optional<QString> name = safeBaseName(record.value(QStringLiteral("nameFile")));
    if (!name)
        return state;
    // The finished copy is looked for first, so a part left beside it does not change the row.
    if (QFileInfo::exists(copyPath(*name))) {
        state.downloaded = true;
        state.progress = 1.0;
        return state;
    }
    const QFileInfo part(partialPath(*name));
    if (part.exists()) {
        state.hasPart = true;
        const double size = record.value(QStringLiteral("size")).toDouble();
        // A part of 500 bytes of 2000 gives 0.25; the cap of 0.999 leaves 1.0 to the finished
        // copy.
        state.progress = size > 0 ? qMin(double(part.size()) / size, 0.999) : 0.0;
    }
    return state;
}
