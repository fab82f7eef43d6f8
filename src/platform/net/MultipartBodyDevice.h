#pragma once

#include <memory>

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

class QFile;

namespace platform {

// A request body made of pieces in memory and files on disk, read in order as one stream. The files
// are read a slice at a time as the transfer asks for them, never whole, so a body of several hundred
// megabytes costs a few kilobytes of memory. Random access (the network stack may rewind a body to
// send it again). A file whose size changed since it was added fails the read.
class MultipartBodyDevice : public QIODevice
{
public:
    MultipartBodyDevice();
    ~MultipartBodyDevice() override;

    void appendBytes(const QByteArray &bytes);
    // Adds the file's bytes as they are now; false when it cannot be read.
    bool appendFile(const QString &path);
    // Whether a piece is a file.
    bool hasFiles() const;

    // Always unbuffered: the position the transfer sees is the position read from.
    bool open(OpenMode mode) override { return QIODevice::open(mode | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Piece
    {
        QByteArray bytes;
        QString path; // a file when not empty
        qint64 start = 0;
        qint64 size = 0;
    };

    QList<Piece> m_pieces;
    qint64 m_size = 0;
    qint64 m_position = 0;
    int m_openPiece = -1;
    std::unique_ptr<QFile> m_file;
};

} // namespace platform
