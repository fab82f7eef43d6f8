/*
 * Turns what lies on disk and in the download queue into a row's state, and that state into what a
 * touch does. localFiles takes the disk snapshot, rowFill combines it with the queue's flags into
 * a state and a fraction, and touchAction and downloadAction map the state to an action. Only
 * localFiles looks at the disk; the others work from their arguments alone.
 */
#include "core/resources/QVResourceTransferRule.h"

#include <QFileInfo>

#include "core/resources/QVDownloadHndler.h"

namespace {
const QString kTransferVideoType = QStringLiteral("video");
// A part never shows as the whole file: only the file in place does.
constexpr double kTransferPartCeiling = 0.999;
} // namespace

QVResourceTransferRule::LocalFiles QVResourceTransferRule::localFiles(int type, const QVariantMap &item)
{
    LocalFiles files;
    const std::optional<QString> name = QVDownloadHndler::localFileName(type, item);
    if (!name)
        return files;
    files.finalExists = QFileInfo::exists(QVResourceTool::getResourcePathWithFileName(*name));
    const QFileInfo part(QVResourceTool::getResourceTempPathWithFileName(*name));
    if (part.exists())
        files.partSize = part.size();
    return files;
}

QVResourceTransferRule::RowFill
QVResourceTransferRule::rowFill(const LocalFiles &files, qint64 attachmentSize, bool queued, bool failed)
{
    if (files.finalExists)
        return {QVResourceTool::Downloaded, 1.0};
    // Without a part or a positive attachmentSize the fraction stays 0, which also avoids a
    // division by zero. 500 of 1000 bytes gives 0.5; 1000 of 1000 gives 0.999.
    const double fraction =
        files.partSize && attachmentSize > 0
            ? qBound(0.0, double(*files.partSize) / double(attachmentSize), kTransferPartCeiling)
            : 0.0;
    // The order of these tests ranks the states: a queued item with a part is downloading, not
    // paused, and a failed one is failed, not paused.
    if (queued)
        return {QVResourceTool::Downloading, fraction};
    if (failed)
        return {QVResourceTool::Failed, fraction};
    if (files.partSize)
        return {QVResourceTool::Paused, fraction};
    return {QVResourceTool::NotDownloaded, 0.0};
}

QVResourceTransferRule::Action QVResourceTransferRule::touchAction(int state, const QString &contentType)
{
    if (contentType == kTransferVideoType && state != QVResourceTool::Downloaded)
        return Action::Stream;
    return downloadAction(state, contentType);
}

QVResourceTransferRule::Action QVResourceTransferRule::downloadAction(int state, const QString &contentType)
{
    switch (state) {
    case QVResourceTool::NotDownloaded:
    case QVResourceTool::Paused:
    case QVResourceTool::Failed:
        return Action::Start;
    case QVResourceTool::Downloading:
        return Action::Pause;
    case QVResourceTool::Downloaded:
        return contentType == kTransferVideoType ? Action::PlayLocal : Action::OpenDocument;
    default:
        return Action::Nothing;
    }
}
