#pragma once

#include <QImage>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class QVCoursePopViewDelegate;

namespace platform::ui {
class ImageView;
class TapGestureRecognizer;
} // namespace platform::ui

// The menu of one course laid over the class courses page: a blurred, darkened picture of the page
// and in its middle a small white table of three rows (course material, wrong questions, scores). A
// row tells the delegate its index and closes the menu; a tap on the picture closes it without a
// choice. The menu never reads `info`: the opener keeps the course there and reads it back when told
// the choice. Once shown, the view it was shown in owns it; it removes itself when it has faded out.
class QVCoursePopView : public platform::ui::View,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kTableWidth = 260;
    static constexpr double kFadeSeconds = 0.25;
    static constexpr qreal kStartAlpha = 0.4;
    // The blur of the page's picture: 5 points, colours kept, black at alpha 0.4 over it.
    static constexpr qreal kBlurRadius = 5;
    static constexpr qreal kTintAlpha = 0.4;

    // The menu over `backgroudImage`, a picture of the page; not shown yet.
    explicit QVCoursePopView(const QImage &backgroudImage, QWidget *parent = nullptr);
    ~QVCoursePopView() override;

    // The picture blurred and darkened as the menu shows it.
    static QImage dealBgImage(const QImage &image);

    void showInView(platform::ui::View *view);
    void dismiss();
    void bgImageViewPressed();

    QVCoursePopViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVCoursePopViewDelegate *delegate) { m_delegate = delegate; }
    QVariantMap info() const { return m_info; }
    void setInfo(const QVariantMap &info) { m_info = info; }

    QImage bgImage() const { return m_bgImage; }
    platform::ui::ImageView *bgImageView() const { return m_bgImageView; }
    platform::ui::TableView *contentTableView() const { return m_contentTableView; }
    const QVariantList &data() const { return m_data; }
    platform::ui::TapGestureRecognizer *backgroundTap() const { return m_backgroundTap; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QImage m_bgImage;
    platform::ui::ImageView *m_bgImageView = nullptr;
    platform::ui::TableView *m_contentTableView = nullptr;
    platform::ui::TapGestureRecognizer *m_backgroundTap = nullptr;
    QVariantList m_data;
    QVariantMap m_info;
    // Not owned: the opener, whose view holds the menu.
    QVCoursePopViewDelegate *m_delegate = nullptr;
    bool m_closing = false;
};
