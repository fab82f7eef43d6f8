#pragma once

// Hears taps on a pupil's header in the teacher's check-in list.
class QVTeacherSectionViewDelegate
{
public:
    virtual ~QVTeacherSectionViewDelegate() = default;
    virtual void teacherSectionViewPressedWithSection(int section) = 0;
};
