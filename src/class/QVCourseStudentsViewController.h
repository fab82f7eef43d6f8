#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class ScrollView;
} // namespace platform::ui

// "学生数": the pupils who chose one elective, as tiles five to a row, each the pupil's photo over the
// name. The list cached for the course shows at once, then the server's answer replaces it (the tiles
// are rebuilt from scratch). The page loads once while it lives.
class QVCourseStudentsViewController : public ZRMyViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariant electiveId READ electiveId WRITE setElectiveId)

public:
    explicit QVCourseStudentsViewController(QObject *parent = nullptr);
    ~QVCourseStudentsViewController() override;

    // The course's "id" as the elective list sent it; set before the page shows.
    QVariant electiveId() const { return m_electiveId; }
    void setElectiveId(const QVariant &electiveId) { m_electiveId = electiveId; }

    void viewDidLoad() override;
    void requestStudentsData();
    void dealStudentsData(const QVariant &answer);

    platform::ui::ScrollView *myScrollView() const { return m_myScrollView; }
    const QVariantList &studentsData() const { return m_studentsData; }
    // The tiles in list order, as laid out last.
    const QList<platform::ui::Button *> &tiles() const { return m_tiles; }

private:
    QVariant m_electiveId;
    QVariantList m_studentsData;
    QPointer<platform::ui::ScrollView> m_myScrollView;
    QList<platform::ui::Button *> m_tiles;
};
