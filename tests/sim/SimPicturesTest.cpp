#include <gtest/gtest.h>

#include <QImage>

#include "SimPictures.h"

namespace {

struct PhotoCase
{
    const char *label;
    QString subject;
    qint64 seed;
};

void PrintTo(const PhotoCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimPhotoTest : public ::testing::TestWithParam<PhotoCase>
{
};

// A drawn photo carries no text: the ground under the scene is one colour from edge to edge (JPEG
// noise aside). A caption cut to the picture's width ("青川市实 1") read as text over the app's own
// captions where the app shows the photo.
TEST_P(SimPhotoTest, CarriesNoText)
{
    const QImage photo = QImage::fromData(sim::SimPictures::photoJpeg(GetParam().subject, GetParam().seed));
    ASSERT_EQ(photo.size(), QSize(640, 360));
    const QColor ground = photo.pixelColor(4, 320);
    int strayed = 0;
    for (int y = 285; y < 356; ++y)
        for (int x = 0; x < photo.width(); ++x) {
            const QColor at = photo.pixelColor(x, y);
            if (qAbs(at.red() - ground.red()) + qAbs(at.green() - ground.green()) +
                    qAbs(at.blue() - ground.blue()) >
                48)
                ++strayed;
        }
    EXPECT_EQ(strayed, 0);
}

INSTANTIATE_TEST_SUITE_P(Subjects, SimPhotoTest,
                         ::testing::Values(PhotoCase{"school name", QStringLiteral("青川市实验小学 1"), 101},
                                           PhotoCase{"long title", QStringLiteral("课程表 7101 春季学期安排"),
                                                     7},
                                           PhotoCase{"latin", QStringLiteral("Science week"), 3},
                                           PhotoCase{"empty", QString(), 0}));

} // namespace
