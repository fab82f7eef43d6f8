#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A row of the consulting questions: the question's title and, in square brackets, when it was asked.
class QVConsultCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    explicit QVConsultCell(const QString &reuseIdentifier = QStringLiteral("QVConsultCell"),
                           QWidget *parent = nullptr);
    ~QVConsultCell() override;

    platform::ui::Label *consultTitleLabel() const { return m_consultTitleLabel; }
    platform::ui::Label *consultTimeLabel() const { return m_consultTimeLabel; }

    void setViewWithInfo(const QVariantMap &info);

protected:
    void layoutSubviews() override;

private:
    platform::ui::Label *m_consultTitleLabel = nullptr;
    platform::ui::Label *m_consultTimeLabel = nullptr;
};
