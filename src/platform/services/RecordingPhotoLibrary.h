#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include "platform/services/PhotoLibrary.h"

namespace platform {

// A photo library for tests: serves the files the test adds (by their reference URL or one the test
// chooses), answers any other URL or one marked failing with an error, and keeps the pictures saved
// to it in memory. It remembers every look-up. Answers come on the main thread after the call
// returned; with answers held, they wait until releaseHeld().
class RecordingPhotoLibrary : public PhotoLibrary
{
public:
    RecordingPhotoLibrary() : m_context(std::make_unique<QObject>()) {}

    // Serves the file at `filePath` under its reference URL, which it returns.
    QUrl addFile(const QString &filePath) { return addFile(filePath, referenceUrl(filePath)); }
    // Serves the file at `filePath` under `url`, named by the file's own name.
    QUrl addFile(const QString &filePath, const QUrl &url)
    {
        const QFileInfo info(filePath);
        Asset asset;
        asset.url = url;
        asset.fileName = info.fileName();
        asset.filePath = info.absoluteFilePath();
        asset.size = info.size();
        m_assets.insert(url, asset);
        return url;
    }
    // Look-ups of `url` answer this error from now on.
    void setError(const QUrl &url, const QString &errorText) { m_errors.insert(url, errorText); }
    // Saves answer this error from now on; an empty text lets them succeed again.
    void setSaveError(const QString &errorText) { m_saveError = errorText; }

    void assetForUrl(const QUrl &url, QObject *context, AssetHandler handler) override
    {
        m_lookups << url;
        AssetResult result;
        if (m_errors.contains(url))
            result.errorText = m_errors.value(url);
        else if (m_assets.contains(url))
            result.asset = m_assets.value(url);
        else
            result.errorText = QStringLiteral("the album has no item at %1").arg(url.toString());
        if (handler)
            answer(context, [handler = std::move(handler), result] { handler(result); });
    }
    void saveImage(const QImage &image, QObject *context, SaveHandler handler) override
    {
        SaveResult result;
        if (!m_saveError.isEmpty() || image.isNull()) {
            result.errorText = m_saveError.isEmpty() ? QStringLiteral("no picture to save") : m_saveError;
        } else {
            m_saved << image;
            result.url = QUrl(QStringLiteral("%1://asset/saved.PNG?id=%2&ext=PNG")
                                  .arg(QLatin1String(kScheme))
                                  .arg(m_saved.size()));
        }
        if (handler)
            answer(context, [handler = std::move(handler), result] { handler(result); });
    }

    // Keeps answers back until releaseHeld().
    void setHoldAnswers(bool hold) { m_hold = hold; }
    // Delivers the answers held back, in order (those whose context is gone are dropped); returns how
    // many were held.
    int releaseHeld()
    {
        const auto held = std::exchange(m_held, {});
        for (const auto &[context, deliver] : held)
            if (!context.isNull())
                deliver();
        return int(held.size());
    }

    QList<QUrl> lookups() const { return m_lookups; }
    QList<QImage> savedImages() const { return m_saved; }

private:
    void answer(QObject *context, std::function<void()> deliver)
    {
        QObject *target = context ? context : m_context.get();
        if (m_hold) {
            m_held.append({QPointer<QObject>(target), std::move(deliver)});
            return;
        }
        QMetaObject::invokeMethod(target, std::move(deliver), Qt::QueuedConnection);
    }

    std::unique_ptr<QObject> m_context;
    QHash<QUrl, Asset> m_assets;
    QHash<QUrl, QString> m_errors;
    QString m_saveError;
    QList<QUrl> m_lookups;
    QList<QImage> m_saved;
    bool m_hold = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_held;
};

} // namespace platform
