#pragma once

#include <QColor>
#include <QString>

#include "platform/ui/View.h"

class QLabel;
class QVTeacherSectionViewDelegate;

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A pupil's header in the teacher's check-in list: the name, how many late arrivals and early leavings
// the pupil has (each count in its mark's colour, a part left out for a count of 0) and an arrow that
// points down while the pupil's records show. A tap tells the delegate the section.
class QVTeacherSectionView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 44;

    explicit QVTeacherSectionView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVTeacherSectionView() override;

    void setViewWithName(const QString &name, int reachNumber, int leaveNumber, bool open, int section);

    // `text` as rich text with the first occurrence of `part` in `color` at `fontSize` points; the text
    // unstyled when `part` does not occur. Both are escaped.
    static QString attributedStringWithString(const QString &text, const QString &part, int fontSize,
                                              const QColor &color);

    int section() const { return m_section; }
    QVTeacherSectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVTeacherSectionViewDelegate *delegate) { m_delegate = delegate; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    // The description as shown, without its styling.
    QString descriptionText() const { return m_descriptionText; }
    QLabel *descLabel() const { return m_descLabel; }
    platform::ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    bool isOpen() const { return m_open; }
    void sectionPressed();

private:
    platform::ui::Label *m_nameLabel = nullptr;
    QLabel *m_descLabel = nullptr;
    platform::ui::ImageView *m_arrowImageView = nullptr;
    QVTeacherSectionViewDelegate *m_delegate = nullptr;
    QString m_descriptionText;
    int m_section = 0;
    bool m_open = false;
};
