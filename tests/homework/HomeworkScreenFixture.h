#pragma once

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "SimDemoSeed.h"
#include "class/ClassScreenFixture.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRMyViewController.h"

namespace homework_test {

// A picture with detail in it, so that JPEG changes it.
inline QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int x = 0; x < width; x += 7)
        painter.fillRect(QRect(x, 0, 7, height), QColor::fromHsv(x * 3 % 360, 200, 230));
    painter.setPen(Qt::black);
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    return image;
}

// The picture parts "image" the server got, decoded; a part that is no JPEG decodes to a null image.
inline QList<QImage> picturesOf(const sim::SimLogEntry &entry)
{
    QList<QImage> pictures;
    for (const sim::SimPart &part : entry.parts)
        if (part.name == QLatin1String("image") && part.isFile() && !part.data.isEmpty())
            pictures << QImage::fromData(part.data, "JPEG");
    return pictures;
}

// A phone window whose navigation holds a plain screen with a homework form pushed over it, against the
// simulated server, signed in as a seed identity of school 101; the form's refresh block is counted.
class HomeworkScreenFixture : public class_test::ClassScreenFixture
{
protected:
    template <typename Form> Form *push(Form *form)
    {
        form->setNeedRefresh([this] { ++refreshes; });
        show(new ZRMyViewController());
        navigation->pushViewController(form, false);
        support::pumpEvents();
        return form;
    }

    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
    static void answerAlert(int index = 0)
    {
        const QList<platform::ui::AlertView *> shown = platform::ui::AlertView::visibleAlerts();
        ASSERT_FALSE(shown.isEmpty());
        shown.first()->clickButtonAtIndex(index);
        support::pumpEvents();
    }
    static void dismissAlerts()
    {
        while (!platform::ui::AlertView::visibleAlerts().isEmpty()) {
            platform::ui::AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
            support::pumpEvents();
        }
    }

    ZRActionSheet *sheet() const
    {
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
    static QStringList rowTitles(const ZRActionSheet *sheet)
    {
        QStringList titles;
        for (platform::ui::Button *row : sheet->rowButtons())
            titles << row->currentTitle();
        return titles;
    }
    static QStringList labelTexts(const QWidget *view)
    {
        QStringList texts;
        for (const platform::ui::Label *label : view->findChildren<platform::ui::Label *>())
            texts << label->text();
        return texts;
    }

    int refreshes = 0;
};

} // namespace homework_test
