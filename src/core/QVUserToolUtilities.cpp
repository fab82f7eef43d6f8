// The session store's small shared utilities: row colours, grey images, input checks, Chinese numerals,
// the check code and the sign-in prompt. None keeps state.
#include "core/QVUserTool.h"

#include <array>

#include <QDebug>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "core/HSHttpClientLog.h"
#include "core/QVAppInterface.h"

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="qindra.captcha.info=true").
Q_LOGGING_CATEGORY(lcCaptcha, "qindra.captcha", QtWarningMsg)

const std::array<QColor, 6> &leftCellColors()
{
    static const std::array<QColor, 6> colors = {
        QColor(107, 206, 247), // blue
        QColor(255, 190, 130), // orange
        QColor(229, 176, 229), // violet
        QColor(251, 141, 140), // red
        QColor(255, 242, 155), // yellow
        QColor(173, 235, 156), // green
    };
    return colors;
}

// Whether a UTF-16 unit lies in the ranges the server's text columns and fonts take.
bool isAcceptedUnit(char16_t unit)
{
    struct Range
    {
        char16_t first;
        char16_t last;
    };
    static constexpr Range kRanges[] = {
        {0x0020, 0x007E}, {0x0080, 0x009F}, {0x00A0, 0x00BE}, {0x2000, 0x201F},
        {0x2E80, 0xA4CF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFFEF},
    };
    if (unit == u'\r' || unit == u'\n')
        return true;
    for (const Range &range : kRanges) {
        if (unit >= range.first && unit <= range.last)
            return true;
    }
    return false;
}

// The algorithm for 1 to 99,999,999 (and, with the units it has, up to 13 digits).
QString chineseNumerals(quint64 number)
{
    static const QStringList kDigits = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const QStringList kUnits = {"个", "十", "百", "千", "万", "十", "百",
                                       "千", "亿", "十", "百", "千", "兆"};
    if (number == 10)
        return QStringLiteral("十");
    if (number > 10 && number < 20)
        return QStringLiteral("十") + kDigits.at(int(number % 10));

    const QString decimal = QString::number(number);
    QStringList pieces;
    for (int i = 0; i < decimal.size(); ++i) {
        const int digit = decimal.at(i).digitValue();
        const int place = int(decimal.size()) - 1 - i;
        if (digit != 0) {
            pieces << kDigits.at(digit) + kUnits.at(place);
            continue;
        }
        QString piece;
        if (place == 4 || place == 8) {
            if (!pieces.isEmpty() && pieces.last() == kDigits.at(0))
                pieces.removeLast();
            piece = kUnits.at(place);
        } else {
            piece = kDigits.at(0);
        }
        if (pieces.isEmpty() || pieces.last() != piece)
            pieces << piece;
    }
    QString joined = pieces.join(QString());
    joined.chop(1);
    return joined;
}

} // namespace

QColor QVUserTool::colorInLeftCellWithTag(qint64 tag)
{
    return leftCellColors().at(std::size_t(quint64(tag) % 6));
}

QColor QVUserTool::color4InLeftCellWithTag(qint64 tag)
{
    return leftCellColors().at(std::size_t(quint64(tag) % 4));
}

QImage QVUserTool::getGrayImage(const QImage &image)
{
    if (image.isNull())
        return QImage();
    const QSizeF points = QSizeF(image.size()) / image.devicePixelRatio();
    const QSize size(int(points.width()), int(points.height()));
    if (size.isEmpty())
        return QImage();
    // Drawn on black, as a fresh grey bitmap without alpha starts out; transparent parts stay dark.
    QImage canvas(size, QImage::Format_RGB32);
    if (canvas.isNull())
        return QImage();
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), image);
    painter.end();
    return canvas.convertToFormat(QImage::Format_Grayscale8);
}

bool QVUserTool::isRightPhoneNumber(const QString &text)
{
    // ASCII digits only: \d would also take full-width and other scripts' digits. Anchored at the very
    // end, since "$" alone would let a trailing line break through.
    static const QRegularExpression kPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{11}"
                                                           "|[0-9]{7,8}"
                                                           "|[0-9]{3,4}-[0-9]{7,8}"
                                                           "|[0-9]{3,4}-[0-9]{7,8}-[0-9]{1,4}"
                                                           "|[0-9]{7,8}-[0-9]{1,4}")));
    return kPattern.match(text).hasMatch();
}

bool QVUserTool::isValidStringWithString(const QString &text)
{
    // A phone keypad's input method shows these while the user types; they must not block the form.
    static const QStringList kKeypadSymbols = {"➋", "➌", "➍", "➎", "➏", "➐", "➑", "➒"};
    static const QStringList kRejectedSymbols = {"㊗", "㊙", "〰", "〽"};
    if (kKeypadSymbols.contains(text))
        return true;
    for (const QChar unit : text) {
        if (!isAcceptedUnit(unit.unicode()))
            return false;
    }
    return !kRejectedSymbols.contains(text);
}

QString QVUserTool::translationArabicNum(qint64 number)
{
    constexpr quint64 kLargest = 99'999'999;
    if (number == 0)
        return QStringLiteral("零");
    if (number < 0) {
        // Computed unsigned so that the smallest qint64 has a size too.
        const quint64 size = quint64(0) - quint64(number);
        if (size > kLargest)
            return QString::number(number);
        return QStringLiteral("负") + chineseNumerals(size);
    }
    if (quint64(number) > kLargest)
        return QString::number(number);
    return chineseNumerals(quint64(number));
}

QString QVUserTool::randomCharNumberCode()
{
    static const QString kAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ0123456789");
    QString code;
    for (int i = 0; i < 4; ++i)
        code += kAlphabet.at(int(QRandomGenerator::global()->bounded(quint32(kAlphabet.size()))));
    // The code stands between a robot and the form it guards: whoever reads the log must not read it.
    qCInfo(lcCaptcha).noquote() << QStringLiteral("随机数: %1").arg(QLatin1String(HSHttpClientLog::kMask));
    return code;
}

bool QVUserTool::userIsNotLoginAndToLoginView()
{
    if (currentUserType() != kUserTypeSignedOut)
        return false;
    if (QVAppInterface *appInterface = QVAppInterface::installed())
        appInterface->presentLoginView(true);
    else
        qDebug("sign-in prompt: no presenter installed yet");
    return true;
}
