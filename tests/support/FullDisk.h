#pragma once

#include <csignal>

#include <sys/mount.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

// Stand-ins for a disk that fills up in the middle of a save.
namespace support {

// For its lifetime no regular file of this process grows past `room` bytes (RLIMIT_FSIZE), as if the
// disk had that much left for each file: a write beyond fails with EFBIG, and SIGXFSZ, which would
// end the process, is ignored meanwhile. Works unprivileged; files that are only read or kept as
// they are do not notice it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 room)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = ::getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        rlimit limited = m_previous;
        limited.rlim_cur = rlim_t(room);
        m_active = m_active && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// A small tmpfs mounted at `folder` for its lifetime, where the machine lets this process mount one
// (root with the right to mount; mounted() says whether it is there). fill() takes its free space
// but `room` bytes, so a write beyond fails with ENOSPC, as on a real full disk.
class SmallFilesystem
{
public:
    SmallFilesystem(const QString &folder, qint64 bytes) : m_folder(folder)
    {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallFilesystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem &) = delete;
    SmallFilesystem &operator=(const SmallFilesystem &) = delete;

    bool mounted() const { return m_mounted; }

    // Writes a filler file until the file system is full, then gives `room` bytes back. tmpfs counts
    // whole pages: the room is a multiple of 4096.
    bool fill(qint64 room)
    {
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        filler.close();
        return filler.resize(std::max<qint64>(0, filler.size() - room));
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

} // namespace support
