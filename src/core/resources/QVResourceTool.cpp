/*
 * Supplies the resource screens with plain data: style maps, filter rows, download paths, and
 * readings of sizes, progress and pin dates. The grade and course builders make the rows, and
 * getMenuDataSourceWithTitles wraps them into drawer menus with "全部" in front, which is why index
 * 0 means no filter in QVResourceListQuery. levelGradeEntry then turns a picked row and grade back
 * into a filter entry, relying on the order in getHighQualityGradeData. No state is kept here, but
 * the school grades and the paths depend on the current user, and asking for a path also creates
 * its folder.
 */
#include "core/resources/QVResourceTool.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "platform/foundation/AppHome.h"

namespace {

const QColor kResourceToolTint(32, 194, 219);

QVariantMap resourceNamed(const QString &name)
{
    return QVariantMap{{QStringLiteral("name"), name}};
}

// The names are Chinese literals and must be decoded as UTF-8; Latin-1 would split each character
// into several wrong ones.
QVariantList resourceNames(std::initializer_list<const char *> names)
{
    QVariantList list;
    for (const char *name : names)
        list.append(resourceNamed(QString::fromUtf8(name)));
    return list;
}

// The folder is made on demand, so a caller can open the path for writing straight away; the path
// is returned whether or not that worked. The file name is joined as it stands and so has to be a
// plain name, as deleteDownload ensures by going through localFileName first.
QString resourceFolderPath(const QString &folder, const QString &fileName)
{
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

// The leading digits of `text` as a number; none read as 0.
qint64 resourceLeadingNumber(const QString &text)
{
    qint64 number = 0;
    for (const QChar c : text.trimmed()) {
        // Stopping once the number is over 1000 keeps it small however long the text is: "99999"
        // ends as 9999, and no input gets above 10009. This also bounds the loop over grades in
        // schoolGradeDataForText.
        if (!c.isDigit() || number > 1000)
            break;
        number = number * 10 + c.digitValue();
    }
    return number;
}

} // namespace

QVariantMap QVResourceTool::getResourceTagSubPraDic()
{
    return QVariantMap{{QStringLiteral("borderNormalC"), QColor(Qt::lightGray)},
                       {QStringLiteral("bgSelectedC"), QColor(Qt::white)},
                       {QStringLiteral("textSelectedC"), kResourceToolTint}};
}

QVariantMap QVResourceTool::getFileTypePraDic()
{
    return QVariantMap{{QStringLiteral("borderNormalC"), QColor(Qt::transparent)},
                       {QStringLiteral("bgNormalC"), QColor(Qt::transparent)},
                       {QStringLiteral("textHeight"), 20},
                       {QStringLiteral("roundedCorners"), 10},
                       {QStringLiteral("textFont"), 11},
                       {QStringLiteral("textDefaultW"), 10}};
}

QVariantMap QVResourceTool::getLandResourceTagSubPraDic()
{
    return QVariantMap{{QStringLiteral("borderNormalC"), QColor(Qt::transparent)},
                       {QStringLiteral("borderSelectedC"), QColor(Qt::transparent)},
                       {QStringLiteral("textNormalC"), QColor(Qt::black)},
                       {QStringLiteral("textSelectedC"), kResourceToolTint},
                       {QStringLiteral("bgNormalC"), QColor(Qt::transparent)},
                       {QStringLiteral("bgSelectedC"), QColor(Qt::transparent)},
                       {QStringLiteral("textHeight"), 21},
                       {QStringLiteral("textFont"), 14},
                       {QStringLiteral("textDefaultW"), 10}};
}

QVariantList QVResourceTool::getFileTypeArray()
{
    // The row order matters: itemsOfFileType and setChoice take index 0 as no filter, so "全部" must
    // stay first. As this list already has that row, passing it through
    // getDrawerDataSourceWithData would show it twice.
    static const std::pair<const char *, const char *> kTypes[] = {
        {"全部", "all"},   {"文档", "doc,xls,ppt,pdf"}, {"图片", "image"}, {"视频", "video"},
        {"音频", "audio"}, {"压缩包", "zip"},           {"文件", "file"},  {"其他", "other"}};
    QVariantList list;
    for (const auto &[name, data] : kTypes)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name)},
                                {QStringLiteral("data"), QString::fromLatin1(data)}});
    return list;
}

QVariantList QVResourceTool::getSchoolGradeData()
{
    return schoolGradeDataForText(QVUserTool::currentSchoolGradeInfo());
}

QVariantList QVResourceTool::schoolGradeDataForText(const QString &gradeText)
{
    // Split at the dash, so that a school of ten or more years still reads its grade count whole.
    const QStringList parts = gradeText.split(QLatin1Char('-'));
    // A first number of 0 means kindergarten, and so does a text without leading digits: "0-3" and
    // an empty text both give the three kindergarten classes.
    if (resourceLeadingNumber(parts.value(0)) == 0)
        return resourceNames({"小班", "中班", "大班"});
    QVariantList list;
    // The second number is the count of grades: "1-6" gives six rows. Without a dash there is no
    // second part, so "6" reads a count of 0 and gives an empty list.
    const qint64 count = resourceLeadingNumber(parts.value(1));
    for (qint64 grade = 1; grade <= count; ++grade)
        list.append(resourceNamed(QVUserTool::translationArabicNum(grade) + QStringLiteral("年级")));
    return list;
}

// The grades under "data" are plain texts here, not records with a "name" as in the school's list,
// because levelGradeEntry reads them by index as text.
QVariantList QVResourceTool::getHighQualityGradeData()
{
    const auto grades = [](int count) {
        QVariantList list;
        for (int grade = 1; grade <= count; ++grade)
            list.append(QVUserTool::translationArabicNum(grade) + QStringLiteral("年级"));
        return list;
    };
    // levelCode works from the position in this list, so moving or inserting a level would change
    // the codes sent for the ones after it.
    return QVariantList{
        QVariantMap{{QStringLiteral("name"), QStringLiteral("幼儿园")},
                    {QStringLiteral("data"),
                     QVariantList{QStringLiteral("小班"), QStringLiteral("中班"), QStringLiteral("大班")}}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("小学")}, {QStringLiteral("data"), grades(6)}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("初中")}, {QStringLiteral("data"), grades(3)}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("高中")}, {QStringLiteral("data"), grades(3)}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("九年制")}, {QStringLiteral("data"), grades(9)}},
        QVariantMap{{QStringLiteral("name"), QStringLiteral("一贯制")}, {QStringLiteral("data"), grades(9)}}};
}

QVariantList QVResourceTool::getHighQualityCourseData()
{
    return resourceNames({"语文", "数学", "英语", "物理", "化学", "生物", "地理", "历史", "政治", "音乐",
                          "美术", "常识", "社会", "科学", "其他"});
}

// The lists are matched by position and the titles set the length. A missing type reads as 0,
// which is the SchoolGrade filter, and missing data leaves a drawer with only "全部", so all three
// should be equally long.
QVariantList QVResourceTool::getMenuDataSourceWithTitles(const QStringList &titles, const QList<int> &types,
                                                         const QList<QVariantList> &datas)
{
    QVariantList items;
    for (qsizetype i = 0; i < titles.size(); ++i)
        items.append(QVariantMap{{QStringLiteral("name"), titles.at(i)},
                                 {QStringLiteral("type"), types.value(i)},
                                 {QStringLiteral("data"), getDrawerDataSourceWithData(datas.value(i))}});
    return items;
}

// The row is added to a copy, so the caller's list stays without it and can be used again.
QVariantList QVResourceTool::getDrawerDataSourceWithData(const QVariantList &data)
{
    QVariantList list = data;
    list.prepend(resourceNamed(QStringLiteral("全部")));
    return list;
}

// Rows 1 and 2 become 0 and 1, while row 3 and up keep their number, so code 2 does not occur. Row
// 0 would give -1, but levelGradeEntry turns it away beforehand.
int QVResourceTool::levelCode(int levelRow)
{
    return levelRow <= 2 ? levelRow - 1 : levelRow;
}

// Expects the levels with "全部" already in front, so row 1 is "幼儿园". Row 1 with grade index 2 finds
// "大班" and gives the name "幼儿园/大" and the data "0,3": the level code, then the grade counted from
// 1. The grade index must lie within that level's own list.
std::optional<QVariantMap> QVResourceTool::levelGradeEntry(const QVariantList &levels, int levelRow,
                                                           int gradeIndex)
{
    // Row 0 is "全部" and has no level to name, so it yields nothing, as does a row past the end.
    if (levelRow <= 0 || levelRow >= levels.size())
        return std::nullopt;
    const QVariantMap level = levels.at(levelRow).toMap();
    const QString grade =
        VariantValue::textValue(level.value(QStringLiteral("data")).toList().value(gradeIndex));
    return QVariantMap{
        {QStringLiteral("name"),
         QStringLiteral("%1/%2").arg(VariantValue::textValue(level.value(QStringLiteral("name"))),
                                     grade.left(1))},
        {QStringLiteral("data"), QStringLiteral("%1,%2").arg(levelCode(levelRow)).arg(gradeIndex + 1)}};
}

// The user id in the folder name keeps the downloads of different users of one device apart, so
// the result changes when another user signs in.
QString QVResourceTool::getResourcePathWithFileName(const QString &fileName)
{
    return resourceFolderPath(platform::AppHome::documentsPath() +
                                  QStringLiteral("/Download/Folder_%1").arg(QVUserTool::currentUserId()),
                              fileName);
}

// Has its own root and folder name, so a file here does not collide with one of the same name
// under getResourcePathWithFileName.
QString QVResourceTool::getResourceTempPathWithFileName(const QString &fileName)
{
    return resourceFolderPath(platform::AppHome::tmpPath() +
                                  QStringLiteral("/Download/tempFolder_%1").arg(QVUserTool::currentUserId()),
                              fileName);
}

// The limits themselves belong to the smaller unit: exactly 1048576 bytes read "1024.0KB", while
// 1572864 read "1.5MB". Zero gives "0.0KB".
QString QVResourceTool::calculateFileSize(double bytes)
{
    constexpr double kGiga = 1073741824.0;
    constexpr double kMega = 1048576.0;
    if (bytes > kGiga)
        return QString::asprintf("%0.1fGB", bytes / kGiga);
    if (bytes > kMega)
        return QString::asprintf("%0.1fMB", bytes / kMega);
    return QString::asprintf("%0.1fKB", bytes / 1024.0);
}

// 0 and -1 are exact marks, not ranges. Any other value below 1 counts as running, so 0.4 is
// Downloading, and so would be -0.5.
QVResourceTool::RowState QVResourceTool::rowStateForProgress(double value)
{
    if (value >= 1)
        return Downloaded;
    if (value == 0)
        return NotDownloaded;
    if (value == -1)
        return Paused;
    return Downloading;
}

bool QVResourceTool::isPinned(const QVariantMap &item)
{
    constexpr int kAfterToday = 2;
    // A missing date is passed on as the text "(null)", so compareTime decides how it counts.
    const auto day = [&item](const char *key) {
        const QVariant value = item.value(QString::fromLatin1(key));
        return value.isValid() && !value.isNull() ? VariantValue::textValue(value) : QStringLiteral("(null)");
    };
    // Pinned means the end lies after today and the start does not. On the 10th, an item from the
    // 8th to the 12th is pinned, one from the 11th to the 12th is not yet, and one that ends on
    // the 10th no longer is.
    return TimeSeparate::compareTime(day("topEnd")) == kAfterToday &&
           TimeSeparate::compareTime(day("topStart")) != kAfterToday;
}

// Both groups keep their incoming order: of A, B, C, D with B and D pinned, the result is B, D, A,
// C.
QVariantList QVResourceTool::dealTopDataWithResourceData(const QVariantList &items)
{
    QVariantList pinned;
    QVariantList ordinary;
    for (const QVariant &item : items)
        (isPinned(item.toMap()) ? pinned : ordinary).append(item);
    return pinned + ordinary;
}
