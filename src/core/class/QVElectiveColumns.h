#pragma once

#include <QRectF>
#include <QStringList>

// The columns of the timetable page's and the elective choice's tables. A header 40 points high splits
// the width into equal columns, each with an upper title (font 12) over a lower one (font 10) and a
// one-point line at its right edge. The elective choice has five columns for parents (course,
// introduction, time, number, choice) and three for teachers (course, time, number); its rows place
// their views in the same columns. Widget-free, so the geometry is tested alone.
class QVElectiveColumns
{
public:
    static constexpr qreal kHeaderHeight = 40;
    static constexpr qreal kTitleHeight = 20;
    static constexpr qreal kUpperFontSize = 12;
    static constexpr qreal kLowerFontSize = 10;
    static constexpr qreal kLineWidth = 1;
    // The column whose titles stand out: the time for parents, the number for teachers (the third
    // column either way).
    static constexpr int kMarkedColumn = 2;

    // Where a row of the elective choice puts its views: x of each column, all `width` wide. A hidden
    // view keeps no column.
    struct RowColumns
    {
        qreal width = 0;
        qreal nameX = 0;
        qreal detailX = 0;
        qreal timeX = 0;
        qreal numberX = 0;
        qreal choiceX = 0;
        bool showsDetail = false;
        bool showsChoice = false;
    };

    QVElectiveColumns() = delete;

    static QRectF upperTitleFrame(qreal width, int columns, int column);
    static QRectF lowerTitleFrame(qreal width, int columns, int column);
    static QRectF lineFrame(qreal width, int columns, int column);

    // Five for every user type but the teacher's, three for a teacher.
    static int choiceColumnCount(int userType);
    static QStringList choiceUpperTitles(int userType);
    static QStringList choiceLowerTitles(int userType);
    static RowColumns choiceRowColumns(qreal width, int userType);
};
