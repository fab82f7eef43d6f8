#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
class ViewController;
} // namespace platform::ui

class QVWrongQuestionCellDelegate;

// One question of an exam in the course wrong-question list: "题目N", the question in bold, its
// picture, the answer, its picture, and a delete button. A picture opens the photo browser over the
// row's pictures at the tapped one. Height and layout come from one measuring function.
class QVWrongQuestionCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVWrongQuestionCell";
    static constexpr qreal kTextLeft = 70;
    static constexpr qreal kPictureHeight = 80;

    struct Layout
    {
        qreal questionHeight = 0;
        qreal questionPictureY = -1;
        qreal answerY = 0;
        qreal answerHeight = 0;
        qreal answerPictureY = -1;
        qreal height = 0;
    };

    explicit QVWrongQuestionCell(QWidget *parent = nullptr);

    static Layout layoutWithData(const QVariantMap &data, qreal width);
    static qreal heightWithData(const QVariantMap &data);

    void setViewWithData(const QVariantMap &data, int index);
    void deletePressed();
    void imageButtonPressed(platform::ui::Button *button);
    // Where the browser opens for a picture button: its place in the row's pictures.
    int photoIndexOfButton(const platform::ui::Button *button) const;
    const QStringList &imageUrls() const { return m_imageUrls; }
    QList<platform::ui::Button *> pictureButtons() const;
    // The index the last browser opened at, -1 before any.
    int lastBrowserIndex() const { return m_lastBrowserIndex; }

    QVWrongQuestionCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVWrongQuestionCellDelegate *delegate) { m_delegate = delegate; }
    void setPViewController(platform::ui::ViewController *controller) { m_pViewController = controller; }
    const QVariantMap &data() const { return m_data; }
    platform::ui::Label *questionNumberLabel() const { return m_questionNumberLabel; }
    platform::ui::Label *questionLabel() const { return m_questionLabel; }
    platform::ui::Label *answerLabel() const { return m_answerLabel; }
    platform::ui::View *questionImageContentView() const { return m_questionImageContentView; }
    platform::ui::View *answerImageContentView() const { return m_answerImageContentView; }

private:
    void setPicViewWithOy(qreal y, const QVariantMap &info, int type);

    QVWrongQuestionCellDelegate *m_delegate = nullptr;
    QPointer<platform::ui::ViewController> m_pViewController;
    QVariantMap m_data;
    QStringList m_imageUrls;
    QHash<const platform::ui::Button *, int> m_photoIndexes;
    int m_lastBrowserIndex = -1;
    platform::ui::Label *m_questionNumberLabel = nullptr;
    platform::ui::Label *m_questionLabel = nullptr;
    platform::ui::Label *m_answerLabel = nullptr;
    platform::ui::View *m_questionImageContentView = nullptr;
    platform::ui::View *m_answerImageContentView = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
};
