#pragma once

#include <QVariantList>
#include <QVariantMap>

class QVGrowContnetViewController;

// What a child's timeline tells the growth records page.
class QVGrowContnetViewControllerDelegate
{
public:
    virtual ~QVGrowContnetViewControllerDelegate() = default;
    // After every grouping of records (cached or answered) and when the timeline comes into view.
    virtual void growContentViewBlockSummaryData(QVGrowContnetViewController *timeline,
                                                 const QVariantList &summaryDatas) = 0;
    // After every student record shown and when the timeline comes into view.
    virtual void growContentViewBlockCurrentStudentData(QVGrowContnetViewController *timeline,
                                                        const QVariantMap &studentData) = 0;
};
