#pragma once

#include <QVariant>
#include <QVariantMap>

#include "widgets/ZRMyViewController.h"

namespace platform {
struct HttpError;
}
namespace platform::ui {
class Label;
class TextField;
class View;
} // namespace platform::ui

// "添加家长": links a further parent to one child, in two steps on one form. Step one takes the mobile
// number, which the server looks up ("下一步"); only once the look-up answered does step two show the
// name and relation (a known parent's name and relation filled in and the name locked), and "确认"
// posts the link, with "parentsId" for a known parent. A failed look-up shows the failure and stays on
// step one.
class QVAddParentsViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr qreal kBandTop = 79;
    static constexpr qreal kRowHeight = 44;
    static constexpr qreal kStepTwoBandHeight = 133;
    static constexpr int kMovingLineTag = 1000;

    explicit QVAddParentsViewController(QObject *parent = nullptr);
    ~QVAddParentsViewController() override;

    // Set by the opener: the child's student id.
    QVariant studentId() const { return m_studentId; }
    void setStudentId(const QVariant &studentId) { m_studentId = studentId; }

    void nextButtonPressed();
    void findParentsByMobile();
    void addButtonPressed();
    void addParentToTheViriv();
    void selectedRelationClick();
    // True (after telling the user) when the number is missing or malformed.
    bool judgeMobile();

    bool isStepTwo() const { return m_stepTwo; }
    int relationCode() const { return m_relationCode; }
    QVariantMap parentData() const { return m_parentData; }
    platform::ui::View *contentBand() const { return m_contentBand; }
    platform::ui::View *subContentView() const { return m_subContentView; }
    platform::ui::Label *descriptionLabel() const { return m_descriptionLabel; }
    platform::ui::TextField *mobileField() const { return m_mobileField; }
    platform::ui::TextField *nameField() const { return m_nameField; }
    platform::ui::Label *relationLabel() const { return m_relationLabel; }

    void viewDidLoad() override;

private:
    void initView();
    void setSubView();
    void lookupAnswered(const QVariantList &parents);
    void setDescription(const QString &text);
    void endEditing();

    QVariant m_studentId;
    int m_relationCode = 5;
    QVariantMap m_parentData;
    bool m_stepTwo = false;
    platform::ui::View *m_contentBand = nullptr;
    platform::ui::View *m_subContentView = nullptr;
    platform::ui::Label *m_descriptionLabel = nullptr;
    platform::ui::TextField *m_mobileField = nullptr;
    platform::ui::TextField *m_nameField = nullptr;
    platform::ui::Label *m_relationLabel = nullptr;
};
