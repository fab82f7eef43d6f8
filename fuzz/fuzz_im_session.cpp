// The remembered session of the instant-messaging client (session.json of the app home), as the client
// reads it at start to sign the same user in again: the input is the file.
#include "FuzzMain.h"

#include <QFile>
#include <QTemporaryDir>

#include "platform/services/ImSessionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("session.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(fuzz::bytes(data, size)) != qint64(size))
            abort();
    }
    const QString user = platform::ImSessionFile::rememberedUser(path);
    if (!user.isEmpty() && size > size_t(platform::ImSessionFile::kMaxBytes))
        abort();
    return 0;
}
