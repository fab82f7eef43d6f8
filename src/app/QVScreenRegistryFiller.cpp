#include "app/QVScreenRegistryFiller.h"

#include "account/QVAboutViewController.h"
#include "account/QVDataStatisticsViewController.h"
#include "account/QVFavoriteListViewController.h"
#include "account/QVFavoritesViewController.h"
#include "account/QVFeedbackViewController.h"
#include "account/QVInstallCodeViewController.h"
#include "account/QVMemberAndVirivManagerViewController.h"
#include "account/QVMyVirivViewController.h"
#include "account/QVPersonalInfoViewController.h"
#include "account/QVPlaceholderViewController.h"
#include "account/QVPushSettingViewController.h"
#include "account/QVSettingViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWebViewViewController.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/LocationViewController.h"
#include "class/QVClassManageViewController.h"
#include "class/QVClassStarViewController.h"
#include "class/QVMyClassCourseViewController.h"
#include "class/QVMyClassViewController.h"
#include "class/QVParentsManageViewController.h"
#include "class/QVStudentCheckViewController.h"
#include "class/QVSyllabusViewController.h"
#include "feed/QVAddGrowTreeViewController.h"
#include "feed/QVAddWeiboViewController.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "feed/QVClassGrowListViewController.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVGrowTreeViewController.h"
#include "feed/QVUserWeiboViewController.h"
#include "feed/QVWeiboDetailViewController.h"
#include "health/QVHealthViewController.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVExamsListViewController.h"
#include "homework/QVHomeworkViewController.h"
#include "homework/QVScoreBookViewController.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "messages/QVContactsViewController.h"
#include "messages/QVMessageMainViewController.h"
#include "region/QVActivityDetailViewController.h"
#include "region/QVAdviceDetailViewController.h"
#include "region/QVEdcConsultDetailView.h"
#include "region/QVEdcNewsViewController.h"
#include "region/QVEdcNoticeListViewController.h"
#include "region/QVEdcOverViewController.h"
#include "region/QVEducationAdviceViewController.h"
#include "region/QVEducationWebViewController.h"
#include "region/QVExaminationNewsViewController.h"
#include "region/QVMoreExamNewsViewController.h"
#include "region/QVNewsDetailViewController.h"
#include "region/QVNociceNewsWebViewController.h"
#include "region/QVRegionEducationViewController.h"
#include "resources/QVLocalDownResourceViewController.h"
#include "resources/QVResourceListViewController.h"
#include "resources/QVSchoolResourceViewController.h"
#include "resources/QVUploadListViewController.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolAdressViewController.h"
#include "school/QVSchoolIntroDetailViewController.h"
#include "school/QVSchoolNewsViewController.h"
#include "school/QVSchoolNoticeDetailViewController.h"
#include "school/QVSchoolOverViewController.h"
#include "widgets/QVScreenRegistry.h"
#include "wrongbook/QVWrongQuestionViewController.h"

namespace {
template <typename Screen> void enter(const char *className)
{
    QVScreenRegistry::registerClass(QString::fromLatin1(className), [] { return new Screen(); });
}
} // namespace

bool QVScreenRegistryFiller::registerPlaceholder(const QString &className, const QString &title)
{
    return QVScreenRegistry::registerClass(className, [className, title] {
        auto *screen = new QVPlaceholderViewController(title, QStringLiteral("该页面即将上线。"));
        screen->setPageClassName(className);
        return screen;
    });
}

void QVScreenRegistryFiller::registerPageScreens()
{
    enter<QVSchoolOverViewController>("QVSchoolOverViewController");
    enter<QVSchoolNewsViewController>("QVSchoolNewsViewController");
    enter<QVSchoolNoticeDetailViewController>("QVSchoolNoticeDetailViewController");
    enter<QVFavoritesViewController>("QVFavoritesViewController");
    enter<QVFavoriteListViewController>("QVFavoriteListViewController");
    enter<QVAddNoticeViewController>("QVAddNoticeViewController");
    enter<QVSchoolIntroDetailViewController>("QVSchoolIntroDetailViewController");
    enter<QVSchoolAdressViewController>("QVSchoolAdressViewController");
    enter<QVNewsDetailViewController>("QVNewsDetailViewController");
    enter<QVNociceNewsWebViewController>("QVNociceNewsWebViewController");
    enter<QVActivityDetailViewController>("QVActivityDetailViewController");
    // The bureau's list pages and the consultation detail (the region tab and its modules open them).
    enter<QVEdcNewsViewController>("QVEdcNewsViewController");
    enter<QVEdcNoticeListViewController>("QVEdcNoticeListViewController");
    enter<QVExaminationNewsViewController>("QVExaminationNewsViewController");
    enter<QVMoreExamNewsViewController>("QVMoreExamNewsViewController");
    enter<QVEdcOverViewController>("QVEdcOverViewController");
    enter<QVEducationAdviceViewController>("QVEducationAdviceViewController");
    enter<QVAdviceDetailViewController>("QVAdviceDetailViewController");
    enter<QVEducationWebViewController>("QVEducationWebViewController");
    // A consulting question (its list and the "question" push open it, with "questionId").
    enter<QVEdcConsultDetailView>("QVEdcConsultDetailView");
    enter<QVSchoolResourceViewController>("QVSchoolResourceViewController");
    enter<QVStudentCheckViewController>("QVStudentCheckViewController");
    // The "me" tab's health records.
    enter<QVHealthViewController>("QVHealthViewController");
    enter<QVParentsManageViewController>("QVParentsManageViewController");
    enter<QVClassManageViewController>("QVClassManageViewController");
    // A child's detail (the class's member management opens it in mode 1) and the parent's children.
    enter<QVMemberAndVirivManagerViewController>("QVMemberAndVirivManagerViewController");
    enter<QVMyVirivViewController>("QVMyVirivViewController");
    // The homework list (the class menu and the "homework" push open it) and the forms it opens.
    enter<QVHomeworkViewController>("QVHomeworkViewController");
    enter<QVAddHomeworkViewController>("QVAddHomeworkViewController");
    enter<QVSubmitHomeworkOrActivityViewController>("QVSubmitHomeworkOrActivityViewController");
    // Pages the class tab opens that later work brings.
    enter<QVClassBroadcastDetailView>("QVClassBroadcastDetailView");
    enter<QVGrowTreeViewController>("QVGrowTreeViewController");
    enter<QVAddGrowTreeViewController>("QVAddGrowTreeViewController");
    enter<QVClassGrowListViewController>("QVClassGrowListViewController");
    // The class's courses, and the pages their menus open: the exam list, the score book and the
    // timetable here, the course's material and wrong questions from later work.
    enter<QVMyClassCourseViewController>("QVMyClassCourseViewController");
    enter<QVExamsListViewController>("QVExamsListViewController");
    enter<QVScoreBookViewController>("QVScoreBookViewController");
    enter<QVResourceListViewController>("QVResourceListViewController");
    // The resource list's downloaded files ("typeKey", "type").
    enter<QVLocalDownResourceViewController>("QVLocalDownResourceViewController");
    enter<QVUploadListViewController>("QVUploadListViewController");
    enter<QVWrongQuestionViewController>("QVWrongQuestionViewController");
    enter<QVSyllabusViewController>("QVSyllabusViewController");
    enter<QVClassStarViewController>("QVClassStarViewController");
    // The class feed, its composer, a post's detail and a person's page; the person's page opens the
    // chat screen ("chatter", "isGroup", titled by the opener), entered below.
    enter<QVClassWeiboViewController>("QVClassWeiboViewController");
    enter<QVAddWeiboViewController>("QVAddWeiboViewController");
    enter<QVWeiboDetailViewController>("QVWeiboDetailViewController");
    enter<QVUserWeiboViewController>("QVUserWeiboViewController");
    // The "me" tab's pages.
    enter<QVPushSettingViewController>("QVPushSettingViewController");
    enter<QVDataStatisticsViewController>("QVDataStatisticsViewController");
    enter<QVWebViewViewController>("QVWebViewViewController");
    enter<QVInstallCodeViewController>("QVInstallCodeViewController");
    enter<QVAboutViewController>("QVAboutViewController");
    enter<QVSettingViewController>("QVSettingViewController");
    // Personal information (the header opens it) and the feedback form (the about page and the
    // settings in mode 0, an advice item's reply in mode 1 with "feedbackType" and "dataId").
    enter<QVPersonalInfoViewController>("QVPersonalInfoViewController");
    enter<QVFeedbackViewController>("QVFeedbackViewController");
    // The chat over the instant-messaging service ("chatter", "conversationType" or "isGroup").
    enter<ChatViewController>("ChatViewController");
    // The message centre (the class and "me" tabs' private-message buttons) and the class address
    // book ("contactsType" 0 browse, 1 forward).
    enter<QVMessageMainViewController>("QVMessageMainViewController");
    enter<QVContactsViewController>("QVContactsViewController");
    // The map of a location message ("latitude", "longitude"), which a location bubble opens.
    enter<LocationViewController>("LocationViewController");
}

void QVScreenRegistryFiller::registerTabRootScreens()
{
    enter<QVRegionEducationViewController>("QVRegionEducationViewController");
    enter<QVMySchoolViewController>("QVMySchoolViewController");
    enter<QVMyClassViewController>("QVMyClassViewController");
    enter<QVUserCenterViewController>("QVUserCenterViewController");
}
