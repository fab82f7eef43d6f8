#pragma once

#include <memory>

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include "platform/ui/DatePickerView.h"
#include "platform/ui/View.h"
#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/QVTimeSheet.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVImageContentView;
class ZRTextView;

namespace platform::ui {
class Button;
} // namespace platform::ui

// A teacher writes a growth record: the text, growth labels (five buttons to a row, in the order they
// are chosen), the date and time (a sheet that offers nothing later than now), up to nine pictures and
// whether the class feed gets it too; for the student the opener named (type 0) or for the students
// chosen in the class grid, which a tap on the bar opens (type 1). "发布" sends one multipart POST and
// goes back; a refused or failed one says why and keeps everything entered.
//
// The option row and the picture strip are laid out at once, also before any label list is known, and
// the date starts at now. A label list that arrives later rebuilds the label buttons only: the chosen
// labels (those still offered), the date, the feed choice and the pictures stay as they were, on screen
// and in what is sent.
class QVAddGrowTreeViewController : public ZRMyViewController, public QVImageContentViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int aType READ aType WRITE setAType)
    Q_PROPERTY(QVariantList studentArr READ studentArr WRITE setStudentArr)
    Q_PROPERTY(int stuCount READ stuCount WRITE setStuCount)

public:
    static constexpr int kFeedButtonTag = 2000;
    static constexpr int kDateButtonTag = 1000;
    static constexpr int kSheetLayerTag = QVTimeSheet::kLayerTag;
    static constexpr int kSheetBarTag = QVTimeSheet::kBarTag;
    static constexpr qreal kSheetBarHeight = QVTimeSheet::kBarHeight;
    static constexpr qreal kSheetPickerHeight = QVTimeSheet::kPickerHeight;
    static constexpr double kSheetSeconds = QVTimeSheet::kSeconds;
    static constexpr int kLabelsPerRow = 5;

    explicit QVAddGrowTreeViewController(QObject *parent = nullptr);
    ~QVAddGrowTreeViewController() override;

    int aType() const { return m_aType; }
    void setAType(int aType) { m_aType = aType; }
    QVariantList studentArr() const { return m_studentArr; }
    void setStudentArr(const QVariantList &students) { m_studentArr = students; }
    int stuCount() const { return m_stuCount; }
    void setStuCount(int count) { m_stuCount = count; }

    ZRTextView *contentTextView() const { return m_contentTextView; }
    platform::ui::View *markMenuBgView() const { return m_markMenuBgView; }
    platform::ui::View *dateMenuBgView() const { return m_dateMenuBgView; }
    QVImageContentView *imageScrollView() const { return m_imageScrollView; }
    platform::ui::Button *postButton() const { return m_postButton; }
    QList<platform::ui::Button *> markButtons() const;
    platform::ui::Button *feedButton() const;
    platform::ui::Button *dateButton() const;
    platform::ui::DatePickerView *myDatePicker() const { return m_timeSheet.picker(); }
    const QVariantList &markData() const { return m_markData; }
    const QVariantList &markSelected() const { return m_markSelected; }
    QDateTime selectDate() const { return m_selectDate; }
    bool isToWeibo() const { return m_isToWeibo; }
    bool addAllStu() const { return m_addAllStu; }
    QList<QImage> addImages() const;
    bool isPosting() const { return m_posting; }

    void viewDidLoad() override;
    // The label list ("value/list", keyword "grow,label").
    void requestStudentInfo();
    // A tap on the bar (type 1): the class grid in its choose mode.
    void headButtonClick();
    void markButtonClick(platform::ui::Button *button);
    void weiboAndDateButtonClick(platform::ui::Button *button);
    void showTimePickerView();
    void cancelDatePickerViewPressed();
    // "发布".
    void postGrowTree();

    void imageContentView(QVImageContentView *imageContentView,
                          const std::shared_ptr<QList<QImage>> &changeWithImages) override;

private:
    void layoutContentView();
    void layoutMarkButton();
    void layoutFuncButton();
    void layoutImageScrollView();
    void setMarkData(const QVariantList &labels);
    platform::ui::Button *optionButton(const QString &title, const QRectF &frame, qreal radius);
    void setPosting(bool posting);
    void showDate();

    int m_aType = 0;
    QVariantList m_studentArr;
    int m_stuCount = 0;
    QVariantList m_markData;
    QVariantList m_markSelected;
    QDateTime m_selectDate;
    bool m_isToWeibo = false;
    bool m_addAllStu = false;
    std::shared_ptr<QList<QImage>> m_addImages;

    ZRTextView *m_contentTextView = nullptr;
    platform::ui::View *m_markMenuBgView = nullptr;
    platform::ui::View *m_dateMenuBgView = nullptr;
    QVImageContentView *m_imageScrollView = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    QVTimeSheet m_timeSheet;
    std::unique_ptr<HSHttpClient> m_labelClient;
    std::unique_ptr<HSHttpClient> m_postClient;
    bool m_posting = false;
};
