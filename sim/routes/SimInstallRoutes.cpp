// The app's install resources on the bureau root, for the default bureau: the install manifest the
// update check reads ("education/<bureau>/education.plist", and "education1.plist" that the install
// link names), the install QR picture ("install_store.png", also asked for with a doubled slash after
// the root) and the install page. The published version is the seed's "appRelease" "version"; a test
// changes it there, or sets "manifest" to a text served in place of the manifest (a broken one). All
// are public, as on a web server.
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>

#include "SimPageFace.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {

// Read from the seed on each call, so a version changed there shows in the next answer. Without an
// "appRelease" object or a textual "version" in it the result is an empty string, which the
// manifest route answers as not found.
QString publishedVersion(const SimServer &server)
{
    return server.data()
        .value(QStringLiteral("appRelease"))
        .toObject()
        .value(QStringLiteral("version"))
        .toString();
}

// The version goes into XML text, so it is escaped first: a version "1<2" is written as "1&lt;2"
// and the document stays well formed. %1 is the template's single placeholder.
QByteArray manifest(const QString &version)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n  <key>items</key>\n  <array>\n    <dict>\n"
               "      <key>assets</key>\n      <array>\n        <dict>\n"
               "          <key>kind</key><string>software-package</string>\n"
               "          <key>url</key><string>https://app.qindra-bureau.cn/install/qindra.ipa</string>\n"
               "        </dict>\n      </array>\n"
               "      <key>metadata</key>\n      <dict>\n"
               "        <key>bundle-identifier</key><string>cn.qindra.brell</string>\n"
               "        <key>bundle-version</key><string>%1</string>\n"
               "        <key>kind</key><string>software</string>\n"
               "        <key>title</key><string>Qindra</string>\n"
               "      </dict>\n    </dict>\n  </array>\n</dict>\n</plist>\n")
        .arg(version.toHtmlEscaped())
        .toUtf8();
}

// A code-like square: finder marks in three corners and modules from a digest of `text`.
QByteArray qrPng(const QString &text)
{
    constexpr int kModules = 25;
    constexpr int kScale = 8;
    // Two modules of white border on each side: (25 + 4) * 8 gives a picture 232 pixels wide and
    // high.
    QImage image((kModules + 4) * kScale, (kModules + 4) * kScale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the origin past the border, so the code below can count modules from 0 without adding
    // the margin.
    painter.translate(2 * kScale, 2 * kScale);
    QByteArray bits;
    // 25 * 25 modules need 625 bits and one SHA-256 digest gives 256, so rounds 0, 1 and 2 run and
    // yield 768. The round number is hashed along with the text, as otherwise each digest would
    // repeat the first.
    for (int round = 0; bits.size() * 8 < kModules * kModules; ++round)
        bits +=
            QCryptographicHash::hash(text.toUtf8() + QByteArray::number(round), QCryptographicHash::Sha256);
    for (int y = 0; y < kModules; ++y)
        for (int x = 0; x < kModules; ++x) {
            // Modules are numbered row by row and taken from the lowest bit of each byte: x = 3, y
            // = 1 is bit 28, which is bit 4 of byte 3. The loop above must have gathered at least
            // 625 bits, or at() would run past the end.
            const int bit = y * kModules + x;
            if (bits.at(bit / 8) & (1 << (bit % 8)))
                painter.fillRect(x * kScale, y * kScale, kScale, kScale, Qt::black);
        }
    // The finder marks come after the modules because they paint over whatever the digest put in
    // the corners. Each is a white surround one module wide, then nested squares of 7 (black), 5
    // (white) and 3 (black) modules. The top right one starts at module 18, pixel 144 after the
    // shift.
    for (const QPoint corner : {QPoint(0, 0), QPoint(kModules - 7, 0), QPoint(0, kModules - 7)}) {
        const QRect outer(corner * kScale, QSize(7, 7) * kScale);
        painter.fillRect(outer.adjusted(-kScale, -kScale, kScale, kScale), Qt::white);
        painter.fillRect(outer, Qt::black);
        painter.fillRect(outer.adjusted(kScale, kScale, -kScale, -kScale), Qt::white);
        painter.fillRect(outer.adjusted(2 * kScale, 2 * kScale, -2 * kScale, -2 * kScale), Qt::black);
    }
    // Drawing is finished before the image is encoded below.
    painter.end();
    QByteArray png;
    // The buffer writes straight into `png`, which is declared first and so outlives it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

void registerInstallRoutes(SimServer &server)
{
    const QString bureau = kEducationRoot + QStringLiteral("education/:bureau/");
    // Compares as text: with id 1176 the path "1176" matches and "01176" does not. The id is
    // looked up at each request, and 1176 stands in when the seed gives none. The lambda holds the
    // server by reference, so the server must outlive its routes.
    auto known = [&server](const SimRequest &request) {
        return request.arg(QStringLiteral("bureau")) ==
               QString::number(server.data()
                                   .value(QStringLiteral("education"))
                                   .toObject()
                                   .value(QStringLiteral("id"))
                                   .toInteger(1176));
    };
    for (const QString &file : {QStringLiteral("education.plist"), QStringLiteral("education1.plist")})
        server.addRoute(
            QStringLiteral("GET"), bureau + file,
            [&server, known](const SimRequest &request) {
                const QJsonObject release = server.data().value(QStringLiteral("appRelease")).toObject();
                // The replacement text is looked at before the version, so it is served as it
                // stands, unescaped, even when no version is published. It still needs the right
                // bureau in the path.
                if (known(request) && release.contains(QStringLiteral("manifest")))
                    return SimResponse::bytes("text/xml; charset=utf-8",
                                              release.value(QStringLiteral("manifest")).toString().toUtf8());
                // An unknown bureau and an empty version get the same answer, so a manifest is
                // never built around an empty version.
                if (!known(request) || publishedVersion(server).isEmpty())
                    return SimResponse::notFound();
                return SimResponse::bytes("text/xml; charset=utf-8", manifest(publishedVersion(server)));
            },
            SimAccess::File);
    // The second root adds a slash to the first, which registers the doubled-slash address as a
    // route of its own with the same handler.
    for (const QString &root : {kEducationRoot, kEducationRoot + QLatin1Char('/')})
        server.addRoute(
            QStringLiteral("GET"), root + QStringLiteral("education/:bureau/install_store.png"),
            [known](const SimRequest &request) {
                if (!known(request))
                    return SimResponse::notFound();
                // The text is fixed and the drawing depends on nothing else, so each request gets
                // the same picture.
                return SimResponse::bytes("image/png", qrPng(QStringLiteral("qindra-install")));
            },
            SimAccess::File);
    server.addRoute(
        QStringLiteral("GET"), bureau + QStringLiteral("install.html"),
        [known](const SimRequest &request) {
            if (!known(request))
                return SimResponse::notFound();
            // The picture's address is relative, so the browser asks for "install_store.png"
            // beside this page, under the same bureau, where the route above answers.
            return SimResponse::bytes(
                "text/html; charset=utf-8",
                (QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Qindra 下载安装</title>") +
                 pageFaceStyle() +
                 QStringLiteral("</head><body><h1>Qindra 家校通</h1><p>扫码或点击下载最新家校沟通神器。</p>"
                                "<img src=\"install_store.png\"></body></html>"))
                    .toUtf8());
        },
        SimAccess::File);
}

} // namespace sim
