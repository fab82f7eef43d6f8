#pragma once

#include <functional>

#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// The course chooser: a 160-point panel of course names that slides in from the right edge over a
// dimmed screen. Tapping a course hands its record to the owner's block and closes the panel; tapping
// the dimmed area closes it without a choice. The view covers the whole screen; showInView adds it to
// the owner's view, and it removes itself when its closing slide ends.
class QVChooseCourseView : public platform::ui::View,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    using SelectBlock = std::function<void(const QVariantMap &courseInfo)>;

    static constexpr qreal kPanelWidth = 160;
    static constexpr qreal kHeadingHeight = 45;
    static constexpr qreal kRowHeight = 50;
    static constexpr double kShowSeconds = 0.3;
    static constexpr double kDismissSeconds = 0.2;
    static constexpr double kDimmingAlpha = 0.49;
    static constexpr const char *kHeading = "选择课程";

    explicit QVChooseCourseView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVChooseCourseView() override;

    SelectBlock didSelectWithCourseInfo() const { return m_didSelectWithCourseInfo; }
    void setDidSelectWithCourseInfo(SelectBlock block) { m_didSelectWithCourseInfo = std::move(block); }

    // Keeps the courses, adds the view to `parentView` and slides the panel in.
    void showInView(QWidget *parentView, const QVariantList &data);
    // New courses for the open panel: it stays open and only its rows change.
    void refreshDataViewWithData(const QVariantList &data);
    // Slides the panel out; the view then removes itself.
    void dismiss();
    // The dimmed area's button.
    void bgButtonPressed();

    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *bgButton() const { return m_bgButton; }
    platform::ui::Label *headingLabel() const { return m_headingLabel; }
    const QVariantList &courseSourceData() const { return m_courseSourceData; }
    bool isDismissing() const { return m_dismissing; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QRectF panelFrame(bool shown) const;

    platform::ui::View *m_contentView = nullptr;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_bgButton = nullptr;
    platform::ui::Label *m_headingLabel = nullptr;
    QVariantList m_courseSourceData;
    SelectBlock m_didSelectWithCourseInfo;
    bool m_dismissing = false;
};
