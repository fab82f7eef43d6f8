// The file dialog the picture picker shows: Qt's own, in the app's language and inside its window.

#include <memory>

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/ImagePicker.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"

namespace {

using platform::ui::ImagePicker;
using platform::ui::QtTranslations;
using platform::ui::Window;

// The texts a user reads in a dialog: its labels and buttons, shown or not.
QStringList dialogTexts(const QWidget &dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        if (!button->text().isEmpty())
            texts << button->text();
    return texts;
}

bool hasLatinWord(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}")));
}

class ImagePickerDialogTest : public support::AppHomeFixture, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(QtTranslations::install(QLocale(QLocale::Chinese, QLocale::China)))
            << "Qt's Chinese translations are missing (Debian: qt6-translations-l10n)";
        window = std::make_unique<Window>(QSizeF(GetParam()));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        QtTranslations::remove();
        AppHomeFixture::TearDown();
    }
    std::unique_ptr<Window> window;
};

// With Qt's Chinese catalog loaded, every label and button of the file dialog reads Chinese (Qt's
// English "Look in:", "Open" or "Cancel" in an app that speaks Chinese shows here), and the dialog
// lies over the app's window at the window's size, with room for all it holds: at a desktop's size it
// stood out wider than the app. Both pickers' modes, at both phone sizes.
TEST_P(ImagePickerDialogTest, SpeaksChineseAndFitsTheWindow)
{
    for (const ImagePicker::MediaType media :
         {ImagePicker::MediaType::Image, ImagePicker::MediaType::Movie}) {
        ImagePicker picker(window.get());
        picker.setMediaType(media);
        const std::unique_ptr<QFileDialog> dialog = picker.fileDialog(true);
        const QStringList texts = dialogTexts(*dialog);
        EXPECT_FALSE(texts.isEmpty());
        for (const QString &text : texts)
            EXPECT_FALSE(hasLatinWord(text)) << text.toStdString();
        EXPECT_FALSE(hasLatinWord(dialog->nameFilters().join(' ').section('(', 0, 0)));

        dialog->show();
        EXPECT_LE(dialog->width(), window->width());
        EXPECT_LE(dialog->height(), window->height());
        EXPECT_EQ(dialog->frameGeometry().topLeft(), window->frameGeometry().topLeft());
        ASSERT_NE(dialog->layout(), nullptr);
        EXPECT_LE(dialog->layout()->minimumSize().width(), window->width());
        EXPECT_LE(dialog->layout()->minimumSize().height(), window->height());
        dialog->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, ImagePickerDialogTest,
                         ::testing::Values(QSize(375, 667), QSize(320, 568)), [](const auto &info) {
                             return std::to_string(info.param.width()) + "x" +
                                    std::to_string(info.param.height());
                         });

// Without a catalog for the locale nothing is installed, and the reason is told; Qt keeps English.
TEST(QtTranslationsTest, MissingCatalogIsReported)
{
    QTemporaryDir empty;
    const support::ExpectWarning told("no translation of Qt");
    EXPECT_FALSE(QtTranslations::install(QLocale(QLocale::Chinese, QLocale::China), empty.path()));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
}

} // namespace
