#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QObject>

#include "SimDemoSeed.h"
#include "class/ClassScreenFixture.h"
#include "core/resources/QVUploadArchive.h"
#include "platform/services/RecordingPhotoLibrary.h"
#include "resources/QVUploadHndler.h"
#include "resources/UploadHndlerDelegare.h"
#include "routes/SimAttachmentRoutes.h"

namespace upload_test {

inline const QString kAttachmentPath = QStringLiteral("brell_spring/rest/attachment");
inline const QString kClassResourcePath = QStringLiteral("brell_spring/rest/resourceAttachment/classes");

// The head of a movie file of the given brand ("qt  " a QuickTime movie, "mp42" an MP4 one), padded to
// `size` bytes.
inline QByteArray movieBytes(const QByteArray &brand, qsizetype size)
{
    QByteArray bytes = QByteArray::fromHex("00000014") + "ftyp" + brand + QByteArray(4, '\0') + brand;
    return bytes + QByteArray(qMax<qsizetype>(0, size - bytes.size()), 'v');
}

// Counts the queue's outcome reports.
class OutcomeCounter : public QObject, public UploadHndlerDelegare
{
public:
    void uploadATaskFinished() override { ++finished; }
    void uploadAllTaskFinished() override { ++allFinished; }
    void uploadFailed() override { ++failed; }
    int finished = 0;
    int allFinished = 0;
    int failed = 0;
};

// A signed-in teacher, a fresh upload queue (as a new run finds it) and the test's photo library.
class UploadFixture : public class_test::ClassScreenFixture
{
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        QVUploadHndler::resetSharedUploadHndler();
        signIn(sim::demo::kTeacherAccount, 0);
    }
    void TearDown() override
    {
        // The list lets go of the queue when it goes; then the queue goes, as at the end of a run.
        window.reset();
        support::pumpEvents();
        QVUploadHndler::resetSharedUploadHndler();
        support::pumpEvents();
        ClassScreenFixture::TearDown();
    }

    static QVUploadHndler &queue() { return QVUploadHndler::sharedUploadHndler(); }
    // The class-resource target of the resource list for class 1011, course 502.
    static QVariantMap classTarget()
    {
        return {{QStringLiteral("urlPath"), QStringLiteral("resourceAttachment/classes")},
                {QStringLiteral("parameter"), QVariantMap{{QStringLiteral("courseId"), 502},
                                                          {QStringLiteral("classesId"), 1011},
                                                          {QStringLiteral("open"), 0}}}};
    }
    // A file of the album served by the test's photo library; its reference URL.
    QUrl albumFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(homePath() + QStringLiteral("/album"));
        const QString path = homePath() + QStringLiteral("/album/") + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return services->photos().addFile(path);
    }
    static QImage picture(const QColor &color)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    static QVariantList archive(const char *name)
    {
        return QVUploadArchive::currentUser().read(QLatin1String(name));
    }
    static QVariantList running() { return archive(QVUploadArchive::kRunningArchive); }
    static QVariantList paused() { return archive(QVUploadArchive::kPausedArchive); }
    static QVariantList finished() { return archive(QVUploadArchive::kFinishedArchive); }
    static QString md5(const QByteArray &bytes)
    {
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    // The bytes the record's file part carried to the server, by its copy on disk.
    static QByteArray copyBytes(const QVariantMap &record)
    {
        QFile file(record.value(QStringLiteral("filePath")).toString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Keeps the answers of the file step open until the test releases them.
    int holdAttachments()
    {
        sim::SimFault fault;
        fault.method = QStringLiteral("POST");
        fault.path = kAttachmentPath;
        fault.hold = true;
        return sim().addFault(fault);
    }
    // Answers `path` with `status` and `body` instead of the route.
    int answer(const QString &path, int status, const QByteArray &body)
    {
        return sim().addFault(support::answerWith(QStringLiteral("POST"), path, status, body));
    }
    int attachmentPosts() { return int(sim().requests(QStringLiteral("POST"), kAttachmentPath).size()); }
    int resourcePosts() { return int(sim().requests(QStringLiteral("POST"), kClassResourcePath).size()); }
};

} // namespace upload_test
