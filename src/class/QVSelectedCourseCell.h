#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A chosen elective on the timetable page: course, teacher, time and score in four equal columns
// (labels tagged 201 to 204), centred; the time wraps by words.
class QVSelectedCourseCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 45;
    static constexpr int kFirstLabelTag = 201;

    explicit QVSelectedCourseCell(qreal width,
                                  const QString &reuseIdentifier = QStringLiteral("QVSelectedCourseCell"),
                                  QWidget *parent = nullptr);
    ~QVSelectedCourseCell() override;

    void setViewWithInfo(const QVariantMap &info);
    // The label of a column, 0 to 3; none beyond.
    platform::ui::Label *labelWithIndex(int column) const;
};
