// The cached list of downloaded resources: the input is the payload of the list's file (the harness
// completes the archive's frame) in a scratch app home, read as the resource screens read it and
// changed as a removal changes it.
#include "FuzzMain.h"

#include <QFile>
#include <QTemporaryDir>

#include "FramedArchive.h"
#include "core/resources/QVResourceDownList.h"
#include "platform/foundation/AppHome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static const bool ready = [] {
        platform::AppHome::setRoot(home.path());
        return platform::AppHome::makeUserOnlyPath(platform::AppHome::documentsPath());
    }();
    if (!ready)
        abort();
    QFile file(QVResourceDownList::filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(fuzz::framedArchive(fuzz::bytes(data, size)));
    file.close();

    const QString listKey = QStringLiteral("default");
    const QVariantList items = QVResourceDownList::items(listKey);
    QVResourceDownList::itemsOfFileType(items, 0, {});
    if (!items.isEmpty())
        QVResourceDownList::removeItem(items.first().toMap(), listKey);
    return 0;
}
