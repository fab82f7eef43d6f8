#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

// A multi-line text view that shows a grey placeholder while it is empty. The placeholder is a label of
// its own (tag 999) behind the text, made the first time the view is drawn with a placeholder, so a view
// that never gets one never carries the label.
class ZRTextView : public platform::ui::TextView
{
    Q_OBJECT

public:
    static constexpr int kPlaceholderLabelTag = 999;

    explicit ZRTextView(QWidget *parent = nullptr);
    explicit ZRTextView(const QRectF &frame, QWidget *parent = nullptr);
    ~ZRTextView() override;

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    // Taken by the label only when it is made; a later colour waits for a new label.
    void setPlaceholderColor(const QColor &color);
    platform::ui::Label *placeHolderLabel() const { return m_placeHolderLabel; }

    // Text set by code shows or hides the placeholder at once, also when set through the base view.
    void setText(const QString &text) override;

    // Re-checks the view's own text: the placeholder shows only while it is empty.
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initData();
    void drawPlaceholder();

    QString m_placeholder;
    QColor m_placeholderColor;
    QPointer<platform::ui::Label> m_placeHolderLabel;
};
