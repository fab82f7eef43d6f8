// Filing 20,000 people into the choice list's index sections (IMChooseViewController::sortRecords: the
// text of each record, its section by the collation, then each section ordered by name) beside sorting
// the same 20,000 names with std::sort, as a ratio of times.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include "BenchSupport.h"
#include "chatViews/IMChooseViewController.h"
#include "core/chat/IndexedCollation.h"

namespace {

const int kCollationRecords = bench::pick<int>(20000, 200);
const int kCollationRounds = bench::pick(9, 1);

// Names as a school's contact book holds them: mostly a CJK surname and one or two given characters,
// some Latin names, some starting with a digit or an emoji.
QVariantList collationPeople()
{
    const QString surnames =
        QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾萧田董袁潘于蒋蔡余杜"
                       "叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎"
                       "贺顾毛郝龚邵万钱严覃武戴莫孔向汤");
    const QString given =
        QStringLiteral("子涵浩然欣怡诗琪墨雨桐明轩一诺梓萱宇航思远嘉怡俊杰佳琪晨曦若汐天佑安然");
    const QStringList latin = {QStringLiteral("Amy"), QStringLiteral("ben"), QStringLiteral("Émile"),
                               QStringLiteral("Zoe")};
    QVariantList people;
    people.reserve(kCollationRecords);
    for (int i = 0; i < kCollationRecords; ++i) {
        QString name;
        if (i % 50 == 7)
            name = latin.at(i % latin.size()) + QString::number(i);
        else if (i % 97 == 3)
            name = QString::number(i % 10) + QStringLiteral("号家长");
        else if (i % 211 == 5)
            name = QStringLiteral("😀") + given.at(i % given.size());
        else
            name = QString(surnames.at((i * 7) % surnames.size())) + given.at((i * 13) % given.size()) +
                   (i % 3 ? QString(given.at((i * 5) % given.size())) : QString());
        people.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("id"), i}});
    }
    return people;
}

QString collationNameOf(const QVariant &record)
{
    return record.toMap().value(QStringLiteral("name")).toString();
}

// The index letter a name must be filed under where the bench knows it without the collation: a Latin
// first letter, a digit or an emoji ("#"), and a few surnames of one reading; empty for the others.
QString collationLetterOf(const QString &name)
{
    static const QHash<QChar, QString> surnames{{QChar(0x738B), QStringLiteral("W")},  // 王
                                                {QChar(0x674E), QStringLiteral("L")},  // 李
                                                {QChar(0x5F20), QStringLiteral("Z")},  // 张
                                                {QChar(0x9648), QStringLiteral("C")},  // 陈
                                                {QChar(0x9EC4), QStringLiteral("H")}}; // 黄
    const QChar first = name.at(0);
    if (first.isDigit() || first.isSurrogate())
        return QStringLiteral("#");
    if (first.unicode() < 0x80 && first.isLetter())
        return QString(first.toUpper());
    return surnames.value(first);
}

// Whether `sections` hold every one of `people` once, each section in name order and each known name
// under its letter; the first fault is reported.
bool collationIsRight(const QList<QVariantList> &sections, const QVariantList &people)
{
    const QStringList &titles = IndexedCollation::sectionTitles();
    if (!bench::check(sections.size() == titles.size(), "%d sections, not %d", int(sections.size()),
                      int(titles.size())))
        return false;
    QSet<int> ids;
    for (qsizetype s = 0; s < sections.size(); ++s) {
        for (qsizetype i = 0; i < sections[s].size(); ++i) {
            const QString name = collationNameOf(sections[s][i]);
            ids.insert(sections[s][i].toMap().value(QStringLiteral("id")).toInt());
            const QString letter = collationLetterOf(name);
            if (!bench::check(letter.isEmpty() || letter == titles.at(s), "%s filed under %s, not %s",
                              qPrintable(name), qPrintable(titles.at(s)), qPrintable(letter)) ||
                !bench::check(i == 0 || !(name < collationNameOf(sections[s][i - 1])),
                              "section %s is out of order at %s", qPrintable(titles.at(s)), qPrintable(name)))
                return false;
        }
    }
    return bench::check(ids.size() == people.size(), "%d of %d people filed", int(ids.size()),
                        int(people.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QVariantList people = collationPeople();
    QStringList names;
    for (const QVariant &person : people)
        names << collationNameOf(person);

    IMChooseViewController list;
    list.objectComparisonStringBlock = collationNameOf;
    list.comparisonObjectSelector = [](const QVariant &a, const QVariant &b) {
        return collationNameOf(a) < collationNameOf(b);
    };

    qsizetype checksum = 0;
    std::vector<double> filing;
    std::vector<double> sorting;
    for (int round = 0; round < kCollationRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QList<QVariantList> sections = list.sortRecords(people);
        filing.push_back(double(timer.nsecsElapsed()));
        if (!collationIsRight(sections, people))
            break;
        checksum += sections.at(22).size();

        QStringList copy = names;
        timer.restart();
        std::sort(copy.begin(), copy.end());
        sorting.push_back(double(timer.nsecsElapsed()));
        if (!bench::check(std::is_sorted(copy.begin(), copy.end()), "std::sort left the names out of order"))
            break;
        checksum += copy.first().size();
    }
    const double fileTime = bench::median(filing);
    const double sortTime = bench::median(sorting);
    std::printf(
        "filing %d records into 27 index sections beside std::sort of their names, median of %d (%lld)\n",
        kCollationRecords, kCollationRounds, static_cast<long long>(checksum));
    std::printf("ratio filing time (sortRecords / std::sort of the names): %.2f\n", fileTime / sortTime);
    return bench::exitCode();
}
