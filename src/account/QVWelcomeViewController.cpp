/*
 * Lays the welcome pages over a window as a paged scroll view, with the skip button, account
 * buttons and page dots as siblings above it. Each reported scroll loads the pictures coming into
 * view, tells Qt whether the pages hide what is beneath, and moves the siblings. Skipping, either
 * account button, a tap with no next page and a swipe past the end all finish in cancelView(),
 * which acts once. The first picture and the titles can be prepared beforehand, and
 * showOverWindow() must store the window before the view is loaded.
 */
#include "account/QVWelcomeViewController.h"

#include <cmath>
#include <utility>

#include <QPainter>

#include "core/account/QVWelcomePages.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {

const QColor kDotColor = QColor::fromRgbF(0.275f, 0.6f, 0.855f);
constexpr qreal kDotDiameter = 8;
constexpr qreal kDotSpacing = 8;
constexpr qreal kButtonHeight = 44;

// What each picture says, under it.
struct PageText
{
    const char *title;
    const char *detail;
};
// The array is sized by the page count, not by its entries: a higher count without new texts would
// leave null pointers here, and more texts than pages would not compile.
const PageText kPageTexts[QVWelcomePages::kPageCount] = {
    {"区域教育资讯", "教育局新闻、通知与政策，一手掌握"},
    {"家校沟通零距离", "学校通知、班级动态，即时送达"},
    {"作业与成绩", "布置、完成、点评，一目了然"},
    {"记录孩子成长", "成长档案与健康数据，随时查看"},
};

// Page dots of the welcome pages: the current one filled, the others drawn as rings, one colour.
class WelcomePageControl : public PageControl
{
public:
    using PageControl::PageControl;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (numberOfPages() <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal pitch = kDotDiameter + kDotSpacing;
        // The last dot has no gap after it, hence the subtraction. Four dots take 4 × 16 − 8 = 56,
        // so in a control 96 wide the row starts at 20.
        const qreal rowWidth = numberOfPages() * pitch - kDotSpacing;
        const qreal left = (width() - rowWidth) / 2;
        const qreal top = (height() - kDotDiameter) / 2;
        for (int page = 0; page < numberOfPages(); ++page) {
            const QRectF dot(left + page * pitch, top, kDotDiameter, kDotDiameter);
            if (page == currentPage()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(kDotColor);
                painter.drawEllipse(dot);
            } else {
                painter.setPen(QPen(kDotColor, 1));
                painter.setBrush(Qt::NoBrush);
                // A pen of width 1 draws half outside its path. Pulling the ring in by 0.5 on each
                // side keeps its outer edge at the same 8 as the filled dot.
                painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            }
        }
    }
};

// The words under a page's picture sit between its drawing and the dots; smaller screens get smaller
// type.
bool isCompact(const QSizeF &screen)
{
    return screen.width() < 350;
}
qreal textTopOn(const QSizeF &screen)
{
    // Measured up from the bottom edge. A 320 × 568 screen counts as compact and gets 568 − 215 =
    // 353; a 375 × 667 screen gets 667 − 240 = 427.
    return screen.height() - (isCompact(screen) ? 215 : 240);
}
constexpr qreal kTextInset = 20;
constexpr qreal kTitleHeight = 34;

// How the title of `page` is set on `screen`, for a drawing at `scale`.
LabelTextStyle titleStyle(int page, const QSizeF &screen, qreal scale)
{
    // Used both for drawing titles ahead and for setting up the labels, so the two cannot drift
    // apart; a change of font or area belongs here and not in buildPages(). The page indexes the
    // text table unchecked and must lie below the page count.
    LabelTextStyle style;
    style.text = QString::fromUtf8(kPageTexts[page].title);
    style.font = Label::systemFont(isCompact(screen) ? 23 : 26, true);
    style.color = QColor(38, 50, 56);
    style.alignment = Qt::AlignHCenter;
    style.area = QSizeF(screen.width() - 2 * kTextInset, kTitleHeight);
    style.adjustsFontSizeToFitWidth = true;
    style.minimumScaleFactor = 0.6;
    style.scale = scale;
    return style;
}

// The titles drawn ahead for the pages about to be shown, taken by the view that shows them.
QList<PreparedLabelText> &preparedTitles()
{
    // Filled by prepareFirstPage() and emptied by the next view that builds its pages.
    static QList<PreparedLabelText> titles;
    return titles;
}

Button *roundedButton(const QRectF &frame, const QString &title, bool filled, QWidget *parent)
{
    auto *button = new Button(frame, parent);
    button->setTitle(title);
    button->titleLabel()->setFont(QVLook::buttonFont());
    const QColor tint = Appearance::tintColor();
    button->setBackgroundColor(filled ? tint : QColor(255, 255, 255, 235));
    button->setTitleColor(filled ? QColor(Qt::white) : tint);
    button->setTitleColor(filled ? QVLook::pressedTitleOnTintColor() : tint.lighter(140),
                          Control::StateHighlighted);
    if (!filled) {
        button->setBorderWidth(1);
        button->setBorderColor(tint);
    }
    return button;
}

} // namespace

QVWelcomeViewController::QVWelcomeViewController(QObject *parent) : ViewController(parent) {}

QVWelcomeViewController::~QVWelcomeViewController() = default;

void QVWelcomeViewController::prepareFirstPage(const QSizeF &screenSize)
{
    // Only the first picture is prepared, but the titles of all pages are. This helps only when it
    // runs before the view is loaded, and with the screen size that view will get, as the title
    // area and font depend on it.
    Image::prepareFromResources(QVWelcomePages::pictureName(0));
    preparedTitles() = LabelTextDrawings::prepare(titleStyles(screenSize, Image::renderScale()));
}

QList<LabelTextStyle> QVWelcomeViewController::titleStyles(const QSizeF &screenSize, qreal scale)
{
    QList<LabelTextStyle> titles;
    for (int page = 0; page < QVWelcomePages::kPageCount; ++page)
        titles << titleStyle(page, screenSize, scale);
    return titles;
}

void QVWelcomeViewController::loadView()
{
    // Asking for the view is what leads here, so m_window has to be set before the first call of
    // view(); otherwise the size comes from the key screen.
    const QSizeF size = m_window ? m_window->screenSize() : Window::keyScreenSize();
    auto *view = new View(QRectF(QPointF(0, 0), size));
    setView(view);
}

void QVWelcomeViewController::viewDidLoad()
{
    View *root = view();
    // The pages must not paint a background of their own, or the empty last page would hide the
    // app instead of revealing it.
    root->setBackgroundColor(Qt::transparent);
    // The order sets the stacking, later views lying on top. It also matters for scrolling:
    // scrollViewDidScroll() uses the skip button, the account buttons and the dots without a null
    // check, so all of them must exist before the first scroll is reported.
    buildPages();
    buildFuncView();
    m_funcView->setHidden(!QVWelcomePages::showsAccountButtons());
    m_loginButton->setCornerRadius(3);
    m_registerButton->setCornerRadius(3);
    setPageControl();

    m_tap = new TapGestureRecognizer(this);
    m_tap->addTarget(this, [this] { tapOnScrollView(); });
    addGestureRecognizer(m_scrollView, m_tap);
    updateCovering();
}

void QVWelcomeViewController::buildPages()
{
    const qreal w = view()->width();
    const qreal h = view()->height();
    m_scrollView = new ScrollView(QRectF(0, 0, w, h));
    // One page width more than there are pictures. With four pages of 375 the content is 1875 wide
    // and the offset can reach 1500, an empty page whose only use is to be swiped to as a way out.
    m_scrollView->setContentSize(QSizeF((QVWelcomePages::kPageCount + 1) * w, h));
    m_scrollView->setBounces(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setDelegate(this);
    view()->addSubview(m_scrollView);

    const bool compact = isCompact(QSizeF(w, h));
    const qreal textTop = textTopOn(QSizeF(w, h));
    // Takes the prepared titles and leaves the list empty, so they serve one view. A later view,
    // or one shown without preparation, finds none, and the size check in the loop lets its labels
    // do without.
    const QList<PreparedLabelText> prepared = std::exchange(preparedTitles(), {});
    for (int i = 0; i < QVWelcomePages::kPageCount; ++i) {
        auto *picture = new ImageView(QRectF(i * w, 0, w, h));
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
        picture->setCenter(QPointF(picture->center().x(), h / 2));
        m_scrollView->addSubview(picture);
        m_pictures << picture;

        const LabelTextStyle style = titleStyle(i, QSizeF(w, h), Image::renderScale());
        auto *title = new Label(QRectF(QPointF(i * w + kTextInset, textTop), style.area));
        title->setFont(style.font);
        title->setTextColor(style.color);
        title->setTextAlignment(style.alignment);
        title->setAdjustsFontSizeToFitWidth(style.adjustsFontSizeToFitWidth);
        title->setMinimumScaleFactor(style.minimumScaleFactor);
        title->setText(style.text);
        if (i < prepared.size())
            title->setPreparedText(prepared[i]);
        m_scrollView->addSubview(title);
        m_titles << title;

        auto *detail = new Label(QRectF(i * w + kTextInset, textTop + 42, w - 2 * kTextInset, 22));
        detail->setFont(compact ? QVLook::bodyFont() : QVLook::textFont());
        detail->setTextColor(QColor(96, 112, 120));
        detail->setTextAlignment(Qt::AlignCenter);
        detail->setAdjustsFontSizeToFitWidth(true);
        detail->setMinimumScaleFactor(0.7);
        detail->setText(QString::fromUtf8(kPageTexts[i].detail));
        m_scrollView->addSubview(detail);
    }

    m_skipButton = new Button(QRectF(w - QVWelcomePages::kSkipButtonRightInset, 30, 100, 30));
    m_skipButton->setTitle(QStringLiteral("跳过"));
    m_skipButton->titleLabel()->setFont(QVLook::bodyFont());
    m_skipButton->setTitleColor(Qt::white);
    m_skipButton->setTitleColor(QColor(255, 255, 255, 140), Control::StateHighlighted);
    m_skipButton->setBackgroundColor(QColor(0, 0, 0, 64));
    m_skipButton->setCornerRadius(15);
    m_skipButton->addTarget(
        this, [this] { skipButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_skipButton);
    showPicturesInView();
}

void QVWelcomeViewController::showPicturesInView()
{
    // Each picture is drawn at full screen size, which is costly: only the pages the scroll view shows
    // get theirs, so the first frame pays for one and a swipe for the next.
    const qreal w = m_scrollView->width();
    // A scroll view without width would make the divisions below meaningless.
    if (w <= 0)
        return;
    const qreal x = m_scrollView->contentOffset().x();
    // With a width of 375, offset 0 gives pages 0 to 0, and offset 100 gives 0 to ceil(475 / 375)
    // − 1 = 1. On the empty page at 1500 first is 4 while last is held at 3, so the loop does not
    // run.
    const int first = qMax(0, int(std::floor(x / w)));
    const int last = qMin(int(m_pictures.size()) - 1, int(std::ceil((x + w) / w)) - 1);
    for (int page = first; page <= last; ++page) {
        ImageView *picture = m_pictures[page];
        // A picture already set is kept, so swiping back and forth does not fetch it again.
        if (picture->image().isNull())
            picture->setImage(Image::named(QVWelcomePages::pictureName(page)));
    }
}

void QVWelcomeViewController::updateCovering()
{
    // While the scroll view shows pictures only, the pages hide the whole window: Qt is told so, and
    // paints nothing of what lies under them. Else the first frame would lay out and draw the tab bar and
    // the first tab's screen under the pages, shaping their texts in a font size it never shows. The
    // empty page past the fourth lets the frame show through as it comes in, and a page whose picture
    // could not be drawn covers nothing.
    View *root = viewIfLoaded();
    if (!root || !m_scrollView)
        return;
    const qreal w = m_scrollView->width();
    const qreal x = m_scrollView->contentOffset().x();
    // The limit is the offset of the last picture page: 3 × 375 = 1125 for four pages. At 1126 the
    // empty page has begun to show, and the window beneath has to be painted again.
    bool covers = w > 0 && x >= 0 && x <= (QVWelcomePages::kPageCount - 1) * w;
    if (covers) {
        const int first = int(std::floor(x / w));
        const int last = qMin(int(m_pictures.size()) - 1, int(std::ceil((x + w) / w)) - 1);
        // During a swipe two pages are in view, and both need a picture. This relies on
        // showPicturesInView() having run first for the same offset.
        for (int page = first; page <= last; ++page)
            covers = covers && !m_pictures[page]->image().isNull();
    }
    // Runs on each reported scroll, so the attribute is touched only when the answer changes.
    if (root->testAttribute(Qt::WA_OpaquePaintEvent) != covers)
        root->setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

bool QVWelcomeViewController::coversWindow() const
{
    const View *root = viewIfLoaded();
    // isShowing() is tested first because it also proves that the root is not null.
    return isShowing() && root->testAttribute(Qt::WA_OpaquePaintEvent);
}

ImageView *QVWelcomeViewController::pictureView(int page) const
{
    return page >= 0 && page < m_pictures.size() ? m_pictures[page] : nullptr;
}

Label *QVWelcomeViewController::titleLabel(int page) const
{
    return page >= 0 && page < m_titles.size() ? m_titles[page] : nullptr;
}

void QVWelcomeViewController::buildFuncView()
{
    const qreal w = view()->width();
    const qreal h = view()->height();
    const qreal margin = 30;
    const qreal gap = 15;
    m_funcView = new View(QRectF(0, h - 100, w, kButtonHeight));
    // Two equal buttons share what the margins and the gap leave. On a width of 375 each gets (375
    // − 60 − 15) / 2 = 150: the first spans 30 to 180, the second 195 to 345.
    const qreal buttonWidth = (w - 2 * margin - gap) / 2;
    m_loginButton =
        roundedButton(QRectF(margin, 0, buttonWidth, kButtonHeight), QStringLiteral("登录"), true, nullptr);
    m_registerButton = roundedButton(QRectF(margin + buttonWidth + gap, 0, buttonWidth, kButtonHeight),
                                     QStringLiteral("注册"), false, nullptr);
    m_funcView->addSubview(m_loginButton);
    m_funcView->addSubview(m_registerButton);
    m_loginButton->addTarget(
        this, [this] { loginButtonPressed(); }, Control::TouchUpInside);
    m_registerButton->addTarget(
        this, [this] { registerButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_funcView);
}

void QVWelcomeViewController::setPageControl()
{
    const QSizeF size = view()->bounds().size();
    const qreal pitch = kDotDiameter + kDotSpacing;
    // One spare pitch on either side of the dots: 4 × 16 + 2 × 16 = 96 for four pages.
    // WelcomePageControl centres its row within that width.
    const qreal width = QVWelcomePages::kPageCount * pitch + 2 * pitch;
    m_pageControl = new WelcomePageControl(QRectF(0, 0, width, 20));
    m_pageControl->setCenter(QVWelcomePages::pageControlCenter(size));
    m_pageControl->setNumberOfPages(QVWelcomePages::kPageCount);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setPageIndicatorTintColor(kDotColor);
    m_pageControl->setCurrentPageIndicatorTintColor(kDotColor);
    m_pageControl->setUserInteractionEnabled(false);
    view()->addSubview(m_pageControl);
}

void QVWelcomeViewController::showOverWindow(Window *window)
{
    if (!window)
        return;
    // Stored before view() is called, as loadView() takes its size from it and viewWillAppear()
    // needs it to hide the status bar.
    m_window = window;
    View *root = view();
    // The view may have been loaded earlier with another size, so its frame is set again to this
    // window's screen.
    root->setFrame(QRectF(QPointF(0, 0), window->screenSize()));
    window->addSubview(root);
    root->show();
    // The view is added to the window by hand, so the appearance calls are made by hand as well;
    // cancelView() makes the matching pair.
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
}

bool QVWelcomeViewController::isShowing() const
{
    View *root = viewIfLoaded();
    // The flag is needed besides the parent check: cancelView() sets it before removing the view,
    // so the pages already count as gone while they are leaving.
    return root && root->parentWidget() != nullptr && !m_cancelled;
}

void QVWelcomeViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    setStatusBarHidden(true);
}

void QVWelcomeViewController::setStatusBarHidden(bool hidden)
{
    if (!m_window)
        return;
    // The pages are no screen of the window's own: they steer the status bar directly while shown.
    m_window->setViewControllerBasedStatusBarAppearance(!hidden);
    m_window->setStatusBarHidden(hidden);
}

void QVWelcomeViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    const qreal x = scrollView->contentOffset().x();
    const qreal w = scrollView->width();
    // Pictures come before the covering test, which looks at whether the pages in view have
    // theirs. The other way round, a page just coming in would count as uncovered until the next
    // scroll.
    showPicturesInView();
    updateCovering();
    const int page = QVWelcomePages::pageForOffset(x, w);
    if (page != m_pageControl->currentPage())
        m_pageControl->setCurrentPage(page);

    // The buttons and dots are not inside the scroll view and would stay put, so they are shifted
    // by this distance. Their places are worked out from the screen width each time, not from
    // where they were, so errors do not add up and a distance of 0 brings them home.
    const qreal d = QVWelcomePages::slideDistance(x, w);
    const qreal screenWidth = view()->width();
    m_funcView->setCenter(QPointF(screenWidth / 2 + d, m_funcView->center().y()));
    QRectF skip = m_skipButton->frame();
    skip.moveLeft(d + screenWidth - QVWelcomePages::kSkipButtonRightInset);
    m_skipButton->setFrame(skip);
    m_pageControl->setCenter(QPointF(screenWidth / 2 + d, m_pageControl->center().y()));

    // Kept last, since it takes the view out of the window.
    if (QVWelcomePages::isPastLastPage(x, w))
        cancelView();
}

void QVWelcomeViewController::scrollViewDidEndScrollingAnimation(ScrollView *)
{
    m_pageControl->update();
}

void QVWelcomeViewController::tapOnScrollView()
{
    const qreal x = m_scrollView->contentOffset().x();
    const qreal w = m_scrollView->width();
    const std::optional<qreal> next = QVWelcomePages::tapTarget(x, w);
    if (!next) {
        cancelView();
        return;
    }
    // The rectangle is as wide as the scroll view, so making it visible means stopping exactly at
    // the target offset. The dots follow through scrollViewDidScroll().
    m_scrollView->scrollRectToVisible(QRectF(*next, 0, w, m_scrollView->height()), true);
}

void QVWelcomeViewController::loginButtonPressed()
{
    // The login action runs while the pages are still up, whereas registration below runs its
    // action after they have left. Code behind either action sees a different isShowing().
    if (m_loginAction)
        m_loginAction();
    cancelView();
}

void QVWelcomeViewController::registerButtonPressed()
{
    cancelView();
    if (m_registerAction)
        m_registerAction();
}

void QVWelcomeViewController::skipButtonPressed()
{
    cancelView();
}

void QVWelcomeViewController::cancelView()
{
    // Swiping past the end reports several offsets beyond the last page; the pages leave once.
    if (m_cancelled)
        return;
    // Set before anything else happens, so a scroll, tap or button arriving during the removal
    // returns at the check above.
    m_cancelled = true;
    beginAppearanceTransition(false, false);
    // Does not load a view merely to remove it.
    if (View *root = viewIfLoaded())
        root->removeFromSuperview();
    endAppearanceTransition();
    setStatusBarHidden(false);
    // Reached by each way out, so skipping counts as having seen the pages just as swiping through
    // them does.
    QVWelcomePages::markSeen();
}
