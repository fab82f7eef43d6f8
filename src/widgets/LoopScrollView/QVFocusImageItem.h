#pragma once

#include <QString>
#include <QVariant>

// One entry of the image carousel: an optional caption, a picture (the name of an image of the app or
// an address) and the screen's own number for the entry, handed back on a tap.
class QVFocusImageItem
{
public:
    QVFocusImageItem() = default;
    QVFocusImageItem(const QString &title, const QString &image, int tag);
    // From a dictionary with "title", "image" and "tag" (read as an integer, 0 when absent); anything
    // that is not a dictionary gives an item with no title, no image and tag 0.
    explicit QVFocusImageItem(const QVariant &dict);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    bool hasTitle() const { return !m_title.isEmpty(); }
    QString image() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool operator==(const QVFocusImageItem &) const = default;

private:
    QString m_title;
    QString m_image;
    int m_tag = 0;
};
