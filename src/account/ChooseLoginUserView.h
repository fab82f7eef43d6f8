#pragma once

#include <functional>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// A pop-up card listing the account's sign-in identities (school, role word and name per row). A
// choice stores its position under "uCurrentSchoolIndex", the identity every later sign-in uses, then
// hands the identity itself to the opener and takes the card away. Cancel changes nothing. The card
// sends no request and knows nothing of sign-in beyond the stored index.
class ChooseLoginUserView : public platform::ui::View,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    using ChooseBlock = std::function<void(const QVariantMap &identity)>;

    static constexpr qreal kTitleHeight = 44;
    static constexpr qreal kRowHeight = 55;
    static constexpr int kSchoolLabelTag = 100;
    static constexpr int kNameLabelTag = 200;
    // How far above its place the card starts and ends its ride.
    static constexpr qreal kTravel = 480;

    // Only the frame's size counts: show() centres the card.
    ChooseLoginUserView(const QRectF &frame, const QString &title, bool markSelected,
                        QWidget *parent = nullptr);
    // Title "请选择登录身份", no check mark.
    explicit ChooseLoginUserView(const QRectF &frame, QWidget *parent = nullptr);
    ~ChooseLoginUserView() override;

    QVariantList data() const { return m_data; }
    void setData(const QVariantList &data);
    void setDidChooseUser(ChooseBlock block) { m_didChooseUser = std::move(block); }
    bool markSelected() const { return m_markSelected; }

    platform::ui::TableView *contentTableView() const { return m_contentTableView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    // The dimmed layer under the card while it is shown.
    platform::ui::View *bgView() const { return m_bgView; }

    // Lays the card over the key window on a dimmed layer.
    void show();
    // Takes the card and its layer away.
    void disMiss();
    void cancelButtonPressed();

    // The text of the school row: the school name, a space and the role word of the identity's type.
    static QString schoolLineOfIdentity(const QVariantMap &identity);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void build(const QString &title);

    QVariantList m_data;
    ChooseBlock m_didChooseUser;
    bool m_markSelected = false;
    bool m_dismissing = false;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::TableView *m_contentTableView = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
    QPointer<platform::ui::View> m_bgView;
};
