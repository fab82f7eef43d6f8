#pragma once

#include <QPointer>
#include <QVariantList>

#include "feed/QVSummarizeViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

// The growth menu's summary list: a full-screen, see-through layer over the key window with a narrow
// list at the bottom left that slides in from the left edge. Its rows are "显示全部" and then the summary
// entries handed to it (each by its "title"), shaded from the bottom up. A row tap closes the list and
// hands the row's period to the delegate (QVGrowMenuLayout::summaryChoice); a tap beside the rows or a
// swipe anywhere closes it without a choice. It is made, shown and thrown away for each choice:
//
//     auto *list = new QVSummarizeView(QRectF(), entries);
//     list->setDelegate(this);
//     list->show();
//
// Touches do nothing while the list slides in and while it fades away, so one list makes at most one
// report. The key window owns the shown list; it deletes itself when it has faded.
class QVSummarizeView : public platform::ui::View,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    // `frame`: the screen it covers; empty, the key window's.
    QVSummarizeView(const QRectF &frame, const QVariantList &entries, QWidget *parent = nullptr);
    ~QVSummarizeView() override;

    QVSummarizeViewDelegate *delegate() const;
    void setDelegate(QVSummarizeViewDelegate *delegate);

    // Adds the list to the key window over everything and slides it in. With no key window the list
    // has no owner and goes at once.
    void show();
    // The gestures' action: tells the delegate the list closed without a choice, and closes.
    void selfViewDisAppear();
    // A row was chosen: closes, then hands the delegate the row's entries.
    void chooseRow(int row);

    const QVariantList &dataArray() const { return m_dataArray; }
    platform::ui::TableView *tableView() const { return m_tableView; }
    // Whether touches act now (shown, neither sliding in nor fading).
    bool takesTouches() const { return m_shown && !m_opening && !m_closing; }
    bool isClosing() const { return m_closing; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void addGestures();
    void updateTouchShield();
    void close();

    QVariantList m_dataArray;
    QVSummarizeViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    platform::ui::TableView *m_tableView = nullptr;
    // Lies over the whole list while it slides or fades, so touches then land nowhere instead of on a
    // row or on the screen below.
    View *m_touchShield = nullptr;
    bool m_shown = false;
    bool m_opening = true;
    bool m_closing = false;
};
