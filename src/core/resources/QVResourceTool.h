#pragma once

#include <optional>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The fixed tables and small services the resource screens, their filters and the transfer queues
// share: the button styles of the filter grids, the file types, the grade and subject lists, the
// drawer-menu builder, the per-user download folders, the size text of a byte count, the transfer state
// of a row and the pinned-first order of a resource list. No state; main thread.
class QVResourceTool
{
public:
    // The transfer state of a resource row.
    // Failed: the last download ended without the file (refused by the server, cut off, of the wrong
    // size); what it fetched stays, and a touch tries again.
    enum RowState { NotDownloaded = 0, Downloading = 1, Paused = 2, Downloaded = 3, Failed = 4 };
    // What a failed download's row says.
    static constexpr const char *kDownloadFailedText = "下载失败";

    // Button styles of the sub-menu grids: the drawer's tag grid, its file-type row and the tag strip
    // of the class resources. Colours are QColor values, sizes whole numbers.
    static QVariantMap getResourceTagSubPraDic();
    static QVariantMap getFileTypePraDic();
    static QVariantMap getLandResourceTagSubPraDic();

    // The eight file types [{name, data}], "全部" first; "data" is the comma list of content types.
    static QVariantList getFileTypeArray();
    // The grades of the current school [{name}], from the session's "years-elective.grade" text: the
    // kindergarten classes when the years are 0, else "一年级" up to the second number.
    static QVariantList getSchoolGradeData();
    // The same for a given grade text (split at "-").
    static QVariantList schoolGradeDataForText(const QString &gradeText);
    // The six school levels [{name, data: [grade names]}] and the fifteen subjects [{name}] of the
    // bureau's resources.
    static QVariantList getHighQualityGradeData();
    static QVariantList getHighQualityCourseData();

    // One drawer-menu item {name, type, data} per title, each "data" with {"name": "全部"} first.
    static QVariantList getMenuDataSourceWithTitles(const QStringList &titles, const QList<int> &types,
                                                    const QList<QVariantList> &datas);
    // A copy of `data` with {"name": "全部"} in front.
    static QVariantList getDrawerDataSourceWithData(const QVariantList &data);

    // The level code of row `levelRow` of the level table ("全部" in row 0): the row - 1 for rows 1 and
    // 2, the row itself from row 3 on, so there is no code 2.
    static int levelCode(int levelRow);
    // What picking the grade at `gradeIndex` of the level in row `levelRow` reports: {"name": level
    // "/" the grade's first character, "data": "<level code>,<grade index + 1>"}; none for row 0.
    static std::optional<QVariantMap> levelGradeEntry(const QVariantList &levels, int levelRow,
                                                      int gradeIndex);

    // The file's path in the signed-in user's download folder (Documents/Download/Folder_<user id>) and
    // temporary download folder (tmp/Download/tempFolder_<user id>); the folder is made first.
    static QString getResourcePathWithFileName(const QString &fileName);
    static QString getResourceTempPathWithFileName(const QString &fileName);

    // "%0.1fGB" above 2^30 bytes, "%0.1fMB" above 2^20, else "%0.1fKB".
    static QString calculateFileSize(double bytes);
    // The row state a progress value puts a row in: 1 or more downloaded, 0 not downloaded, -1
    // paused, anything else downloading.
    static RowState rowStateForProgress(double value);

    // Whether an item is pinned today: its "topEnd" lies after today and its "topStart" does not.
    static bool isPinned(const QVariantMap &item);
    // The pinned items first, then the others, each in the order given.
    static QVariantList dealTopDataWithResourceData(const QVariantList &items);
};
