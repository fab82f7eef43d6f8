#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace platform::ui {
class ViewController;
}

// One tab of the tab controller: the title under its image, the image names for the unselected and
// the selected state, and the content screen, which the item owns.
class ZRTabItem : public QObject
{
    Q_OBJECT

public:
    explicit ZRTabItem(QObject *parent = nullptr);
    ~ZRTabItem() override;

    // Fills the four fields; the item takes the content screen (and deletes one it held before).
    void setItemInfoWithTitle(const QString &title, const QString &itemImageName,
                              const QString &itemHeightedImageName,
                              platform::ui::ViewController *contentViewController);

    QString itemTitle() const { return m_itemTitle; }
    void setItemTitle(const QString &title) { m_itemTitle = title; }
    QString itemImageName() const { return m_itemImageName; }
    void setItemImageName(const QString &name) { m_itemImageName = name; }
    QString itemHeightedImageName() const { return m_itemHeightedImageName; }
    void setItemHeightedImageName(const QString &name) { m_itemHeightedImageName = name; }
    platform::ui::ViewController *contentViewController() const { return m_contentViewController; }
    void setContentViewController(platform::ui::ViewController *contentViewController);

private:
    QString m_itemTitle;
    QString m_itemImageName;
    QString m_itemHeightedImageName;
    QPointer<platform::ui::ViewController> m_contentViewController;
};
