/*
 * Works out the header cells and row positions of tables with equally wide columns, and picks the
 * elective choice's titles by user type. The teacher's case is decided separately in the column
 * count, both title lists and the row positions, so a column added or removed for one kind of user
 * has to change in all four. Nothing is stored: results depend only on the arguments.
 */
#include "core/class/QVElectiveColumns.h"

#include "core/QVUserTool.h"

namespace {
bool electiveTeacher(int userType)
{
    return userType == QVUserTool::kUserTypeTeacher;
}
} // namespace

QRectF QVElectiveColumns::upperTitleFrame(qreal width, int columns, int column)
{
    // The count is a divisor, so it has to be at least 1; columns are numbered from 0.
    const qreal columnWidth = width / columns;
    return QRectF(columnWidth * column, 0, columnWidth, kTitleHeight);
}

QRectF QVElectiveColumns::lowerTitleFrame(qreal width, int columns, int column)
{
    return upperTitleFrame(width, columns, column).translated(0, kTitleHeight);
}

QRectF QVElectiveColumns::lineFrame(qreal width, int columns, int column)
{
    return QRectF(width / columns * (column + 1), 0, kLineWidth, kHeaderHeight);
}

int QVElectiveColumns::choiceColumnCount(int userType)
{
    return electiveTeacher(userType) ? 3 : 5;
}

QStringList QVElectiveColumns::choiceUpperTitles(int userType)
{
    if (electiveTeacher(userType))
        return {QStringLiteral(" 课程"), QStringLiteral(" 时间"), QStringLiteral(" 当前人数")};
    return {QStringLiteral(" 课程"), QStringLiteral(" 介绍"), QStringLiteral(" 时间"),
            QStringLiteral(" 当前人数"), QStringLiteral(" 是否选择")};
}

QStringList QVElectiveColumns::choiceLowerTitles(int userType)
{
    if (electiveTeacher(userType))
        return {QStringLiteral(" Curriculum"), QStringLiteral(" Time"), QStringLiteral(" Number")};
    return {QStringLiteral(" Curriculum"), QStringLiteral(" Introduction"), QStringLiteral(" Time"),
            QStringLiteral(" Number"), QStringLiteral(" Select")};
}

QVElectiveColumns::RowColumns QVElectiveColumns::choiceRowColumns(qreal width, int userType)
{
    RowColumns columns;
    columns.width = width / choiceColumnCount(userType);
    const qreal a = columns.width;
    // The teacher's row leaves detailX, choiceX and both flags at their defaults. A width of 300
    // gives columns of 100, with the time at 100 and the number at 200.
    if (electiveTeacher(userType)) {
        columns.timeX = a;
        columns.numberX = 2 * a;
        return columns;
    }
    // With five columns a width of 500 puts the introduction at 100, the time at 200, the number
    // at 300 and the choice at 400.
    columns.detailX = a;
    columns.timeX = 2 * a;
    columns.numberX = 3 * a;
    columns.choiceX = 4 * a;
    columns.showsDetail = true;
    columns.showsChoice = true;
    return columns;
}
