#pragma once

#include <QPointer>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

class QVFaqTableViewCell;

// Told when a question row's button asks for the question's full text (operation 0).
class QVFaqTableViewCellDelegate
{
public:
    virtual ~QVFaqTableViewCellDelegate() = default;
    virtual void faqCellClickedWithOperation(QVFaqTableViewCell *cell, int operation) = 0;

protected:
    QVFaqTableViewCellDelegate() = default;
};

// A row of the bureau's frequently asked questions in three columns a third of the screen wide: the
// question, the office in charge and a button to the full text, separated by hairlines; rows of an
// odd index are tinted.
class QVFaqTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kCheckTitle = "查看";

    explicit QVFaqTableViewCell(const QString &reuseIdentifier = QStringLiteral("QVFaqTableViewCell"),
                                QWidget *parent = nullptr);
    ~QVFaqTableViewCell() override;

    platform::ui::Label *questionLabel() const { return m_questionLabel; }
    platform::ui::Label *organizationLabel() const { return m_organizationLabel; }
    platform::ui::Button *checkButton() const { return m_checkButton; }
    void setDelegate(QVFaqTableViewCellDelegate *delegate) { m_delegate = delegate; }

    void setViewWithInfo(const QVariantMap &info, int row);
    void checkDetailViewButtonPressed();

private:
    platform::ui::Label *m_questionLabel = nullptr;
    platform::ui::Label *m_organizationLabel = nullptr;
    platform::ui::Button *m_checkButton = nullptr;
    platform::ui::View *m_line1 = nullptr;
    platform::ui::View *m_line2 = nullptr;
    platform::ui::View *m_line3 = nullptr;
    QVFaqTableViewCellDelegate *m_delegate = nullptr;
};
