#include <functional>
#include <ostream>

#include <QImage>

#include <gtest/gtest.h>

#include "platform/ui/View.h"
#include "platform/ui/ViewLayerEffect.h"

using platform::ui::View;
using platform::ui::ViewLayerEffect;

namespace {
// A card with a soft shadow over white, rendered as its superview draws it.
struct ShadowedCard
{
    ShadowedCard() : root(QRectF(0, 0, 120, 120)), card(new View(QRectF(20, 20, 60, 50)))
    {
        root.setBackgroundColor(Qt::white);
        card->setBackgroundColor(Qt::black);
        card->setShadowColor(Qt::black);
        card->setShadowOffset(QPointF(0, 4));
        card->setShadowRadius(6);
        card->setShadowOpacity(0.4);
        root.addSubview(card);
    }
    QImage render()
    {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        root.render(&image);
        return image;
    }
    int blurs() const
    {
        const auto *effect = qobject_cast<const ViewLayerEffect *>(card->graphicsEffect());
        return effect ? effect->shadowBlurs() : -1;
    }
    View root;
    View *card;
};

struct ShadowChangeCase
{
    const char *name;
    std::function<void(View *card)> change;
    int newBlurs; // on the paint after the change
};

void PrintTo(const ShadowChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShadowBlurTest : public ::testing::TestWithParam<ShadowChangeCase>
{
};
} // namespace

// A shadow is blurred once and drawn again from then on while what casts it stays: a view that repaints
// unchanged (or only fades, moves, or changes what it draws inside its opaque shape) blurs nothing, and every
// change of the shadow's size, colour, opacity, radius, offset or shape blurs it exactly once. A paint
// from the kept shadow matches a fresh one pixel for pixel. Would catch a blur on every paint, a kept
// shadow that misses a change (a stale shape or colour on screen), or a kept one drawn differently.
TEST_P(ShadowBlurTest, BlursOnlyWhenTheShadowChanges)
{
    const ShadowChangeCase &c = GetParam();
    ShadowedCard scene;
    const QImage first = scene.render();
    ASSERT_EQ(scene.blurs(), 1);
    EXPECT_EQ(scene.render(), first) << "a kept shadow draws otherwise than a fresh one";
    EXPECT_EQ(scene.blurs(), 1) << "an unchanged repaint blurred";

    c.change(scene.card);
    const QImage changed = scene.render();
    EXPECT_EQ(scene.blurs(), 1 + c.newBlurs);
    scene.render();
    EXPECT_EQ(scene.blurs(), 1 + c.newBlurs) << "the repaint after the change blurred again";

    // The same scene made afresh with the change draws the same pixels.
    ShadowedCard fresh;
    c.change(fresh.card);
    EXPECT_EQ(fresh.render(), changed);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShadowBlurTest,
    ::testing::Values(ShadowChangeCase{"nothing", [](View *) {}, 0},
                      ShadowChangeCase{"contentInsideTheShape",
                                       [](View *card) { card->setBackgroundColor(Qt::darkBlue); }, 0},
                      ShadowChangeCase{"alpha", [](View *card) { card->setAlpha(0.5); }, 0},
                      ShadowChangeCase{"position", [](View *card) { card->setFrame(QRectF(30, 26, 60, 50)); },
                                       0},
                      ShadowChangeCase{"size", [](View *card) { card->setFrame(QRectF(20, 20, 70, 50)); }, 1},
                      ShadowChangeCase{"colour", [](View *card) { card->setShadowColor(Qt::red); }, 1},
                      ShadowChangeCase{"opacity", [](View *card) { card->setShadowOpacity(0.8); }, 1},
                      ShadowChangeCase{"radius", [](View *card) { card->setShadowRadius(9); }, 1},
                      ShadowChangeCase{"offset", [](View *card) { card->setShadowOffset(QPointF(0, 8)); }, 1},
                      ShadowChangeCase{"shape", [](View *card) { card->setCornerRadius(12); }, 1}),
    [](const ::testing::TestParamInfo<ShadowChangeCase> &info) { return std::string(info.param.name); });
