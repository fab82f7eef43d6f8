#pragma once

// Hears a level row of the level-and-grade table: the grade at `index` of the level row `level`.
class LevelGradeDelegate
{
public:
    virtual ~LevelGradeDelegate() = default;

    virtual void gradeButtonPressedWithLevel(int level, int index) = 0;
};
