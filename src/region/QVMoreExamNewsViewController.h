/*
 * Declares a list page that is configured through two properties and then driven by its base
 * class, which it serves through the overridden hooks below.
 */
#pragma once

#include "region/QVRegionListPage.h"

// Every examination news item of one kind, as plain rows; a row opens the news web page.
class QVMoreExamNewsViewController : public QVRegionListPage
{
    Q_OBJECT
    Q_PROPERTY(QString titleString READ titleString WRITE setTitleString)
    Q_PROPERTY(QString aType READ aType WRITE setAType)

public:
    explicit QVMoreExamNewsViewController(QObject *parent = nullptr);
    ~QVMoreExamNewsViewController() override;

    QString titleString() const { return m_titleString; }
    // To be set before the view loads: viewDidLoad copies it into the page title, and a later
    // change does not reach the title.
    void setTitleString(const QString &title) { m_titleString = title; }
    QString aType() const { return m_aType; }
    // Read each time listRequest() runs, so it has to be set before the list is asked for.
    void setAType(const QString &type) { m_aType = type; }

    void viewDidLoad() override;

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
    // Extends the base method with the empty-list tip; `cached` tells a stored list from the
    // server's.
    void showList(const QVariantList &list, bool cached) override;

private:
    QString m_titleString;
    QString m_aType;
};
