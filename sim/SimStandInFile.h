#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// A stand-in file of the file area: lines that name the file and count up ("<name> 0\n", "<name> 1\n",
// and so on), cut to the file's size, so that any two places of a file differ and a download can be
// checked byte for byte. Any part is made when it is asked for: a file listed at gigabytes costs the
// server no memory.
class SimStandInFile
{
public:
    SimStandInFile(const QString &name, qint64 size);

    qint64 size() const { return m_size; }
    // `length` bytes from `offset`; fewer past the end, none outside the file.
    QByteArray read(qint64 offset, qint64 length) const;

private:
    QByteArray m_head;
    qint64 m_size;
};

} // namespace sim
