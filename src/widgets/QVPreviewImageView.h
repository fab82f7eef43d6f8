#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class PhotoBrowser;
} // namespace platform::ui

// A picture loaded from an address that opens the photo browser with the large version when tapped.
// Rows that show two pictures tag them 1000 and 1001; the browser starts on the photo of tag − 1000,
// or on the last one when that is past the end.
class QVPreviewImageView : public platform::ui::ImageView
{
    Q_OBJECT

public:
    static constexpr int kFirstPhotoTag = 1000;

    explicit QVPreviewImageView(QWidget *parent = nullptr);
    explicit QVPreviewImageView(const QRectF &frame, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    // Loads the address into the view, showing "edc_notice_default" until it arrives.
    void setUrl(const QString &url);
    QString preUrl() const { return m_preUrl; }
    void setPreUrl(const QString &preUrl) { m_preUrl = preUrl; }
    platform::ui::ViewController *pViewController() const { return m_pViewController; }
    void setPViewController(platform::ui::ViewController *controller) { m_pViewController = controller; }
    // The photos of the last browser opened (one, rebuilt at every tap).
    QList<QUrl> photos() const { return m_photos; }

    // The browser's data source.
    int numberOfPhotosInPhotoBrowser(platform::ui::PhotoBrowser *photoBrowser) const;
    // The photo at the index; an empty address past the end.
    QUrl photoBrowser(platform::ui::PhotoBrowser *photoBrowser, int photoAtIndex) const;

private:
    void setUp();
    void openPhotoBrowser();

    QString m_url;
    QString m_preUrl;
    QPointer<platform::ui::ViewController> m_pViewController;
    QList<QUrl> m_photos;
};
