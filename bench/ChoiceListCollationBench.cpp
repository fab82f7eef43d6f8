// Filing 20,000 people into the choice list's index sections (IMChooseViewController::sortRecords: the
// text of each record, its section by the collation, then each section ordered by name) beside sorting
// the same 20,000 names with std::sort, as a ratio of times.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QVariantMap>

#include "BenchSupport.h"
#include "chatViews/IMChooseViewController.h"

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
        checksum += sections.at(22).size();

        QStringList copy = names;
        timer.restart();
        std::sort(copy.begin(), copy.end());
        sorting.push_back(double(timer.nsecsElapsed()));
        checksum += copy.first().size();
    }
    const double fileTime = bench::median(filing);
    const double sortTime = bench::median(sorting);
    std::printf(
        "filing %d records into 27 index sections beside std::sort of their names, median of %d (%lld)\n",
        kCollationRecords, kCollationRounds, static_cast<long long>(checksum));
    std::printf("ratio filing time (sortRecords / std::sort of the names): %.2f\n", fileTime / sortTime);
    return 0;
}
