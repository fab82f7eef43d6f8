#pragma once

#include <functional>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform::ui {
class GestureRecognizer;
class TapGestureRecognizer;
} // namespace platform::ui

// A drop-down laid over a screen below its 64-point bar: a narrow list that unfolds from the bar over
// a dimmed layer. Type 0 lists the user's classes (a parent's: the children) at the right, type 1 the
// same at the left, type 2 the two actions "发布" and "查看评论" at the right. Choosing a row folds it and
// reports the entry and row; a tap anywhere else folds it without a choice. The view's frame is the
// whole screen; showDescView unfolds it once it lies over the screen.
class QVClassSelectView : public platform::ui::View,
                          public platform::ui::TableViewDataSource,
                          public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    using SelectBlock = std::function<void(const QVariantMap &info, int index)>;
    static constexpr double kAnimationSeconds = 0.15;

    explicit QVClassSelectView(const QRectF &frame, int viewType = 0, QWidget *parent = nullptr);
    ~QVClassSelectView() override;

    void setDidSelectWithInfo(SelectBlock block) { m_didSelectWithInfo = std::move(block); }
    void showDescView();
    void disDescView();

    int viewType() const { return m_viewType; }
    const QVariantList &classesInfo() const { return m_classesInfo; }
    platform::ui::TableView *tableView() const { return m_tableView; }
    platform::ui::View *backgroundUsedToShowGrayView() const { return m_backgroundUsedToShowGrayView; }

    void tapDisView(platform::ui::TapGestureRecognizer *recognizer);
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer *recognizer) const;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    int m_viewType;
    QVariantList m_classesInfo;
    QStringList m_images;
    platform::ui::TableView *m_tableView = nullptr;
    platform::ui::View *m_backgroundUsedToShowGrayView = nullptr;
    bool m_folding = false;
    SelectBlock m_didSelectWithInfo;
};
