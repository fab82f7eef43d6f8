#include "SimStandInFile.h"

namespace sim {

SimStandInFile::SimStandInFile(const QString &name, qint64 size)
    : m_head(name.toUtf8()), m_size(qMax<qint64>(0, size))
{
}

QByteArray SimStandInFile::read(qint64 offset, qint64 length) const
{
    if (offset < 0 || offset >= m_size || length <= 0)
        return {};
    length = qMin(length, m_size - offset);
    // The lines whose numbers have the same count of digits have the same length: the line that holds
    // `offset` is found group by group, without making the lines before it.
    qint64 line = 0;
    qint64 skip = offset;
    qint64 firstOfGroup = 0;
    qint64 linesInGroup = 10;
    for (int digits = 1;; ++digits) {
        const qint64 lineLength = m_head.size() + 2 + digits;
        if (skip < linesInGroup * lineLength) {
            line = firstOfGroup + skip / lineLength;
            skip %= lineLength;
            break;
        }
        skip -= linesInGroup * lineLength;
        firstOfGroup += linesInGroup;
        linesInGroup = firstOfGroup * 9;
    }
    QByteArray bytes;
    bytes.reserve(skip + length + m_head.size() + 24);
    for (; bytes.size() < skip + length; ++line)
        bytes += m_head + ' ' + QByteArray::number(line) + '\n';
    return bytes.mid(skip, length);
}

} // namespace sim
