#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A row of the bureau's phone list: the office's name above its number, or its numbers joined by
// "、" as the server sent them. The row only shows; its page dials.
class QVPhoneTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 60;

    explicit QVPhoneTableViewCell(const QString &reuseIdentifier = QStringLiteral("QVPhoneTableViewCell"),
                                  QWidget *parent = nullptr);

    platform::ui::Label *phoneNameLabel() const { return m_phoneNameLabel; }
    platform::ui::Label *phoneLabel() const { return m_phoneLabel; }

    // A phone record: "name" and "phone" (text, or a number shown as its digits).
    void setViewWithInfo(const QVariantMap &info);

    void layoutSubviews() override;

private:
    platform::ui::Label *m_phoneNameLabel = nullptr;
    platform::ui::Label *m_phoneLabel = nullptr;
};
