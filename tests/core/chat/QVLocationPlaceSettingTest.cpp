#include <optional>

#include <QString>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/chat/QVLocationPlaceSetting.h"
#include "support/AppHomeFixture.h"

namespace {

struct PlaceSettingCase
{
    const char *name;
    QString latitude;
    QString longitude;
    QString placeName;
    bool hasPlace;
};

class QVLocationPlaceSettingTest : public support::AppHomeFixture,
                                   public ::testing::WithParamInterface<PlaceSettingCase>
{
protected:
    void TearDown() override
    {
        QVConfigrationTool::reload();
        AppHomeFixture::TearDown();
    }
};

// The settings become the place the location service reports only when both numbers are degrees on
// the earth and the place has a name: a half-filled or mistyped setting must not put the user at
// 0°, 0° or at a place without a name (the location view would send it).
TEST_P(QVLocationPlaceSettingTest, ReadsAPlaceOnlyFromCompleteSettings)
{
    const PlaceSettingCase &c = GetParam();
    QVConfigrationTool::setValue(QVLocationPlaceSetting::kLatitudeSetting, c.latitude);
    QVConfigrationTool::setValue(QVLocationPlaceSetting::kLongitudeSetting, c.longitude);
    QVConfigrationTool::setValue(QVLocationPlaceSetting::kNameSetting, c.placeName);
    const auto place = QVLocationPlaceSetting::configuredPlace();
    ASSERT_EQ(place.has_value(), c.hasPlace);
    if (!place)
        return;
    EXPECT_DOUBLE_EQ(place->coordinate.latitude, c.latitude.trimmed().toDouble());
    EXPECT_DOUBLE_EQ(place->coordinate.longitude, c.longitude.trimmed().toDouble());
    EXPECT_EQ(place->name, c.placeName.trimmed());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, QVLocationPlaceSettingTest,
    ::testing::Values(PlaceSettingCase{"complete", QStringLiteral("30.274085"), QStringLiteral("120.15507"),
                                       QStringLiteral("青川市教育局"), true},
                      PlaceSettingCase{"spaces_trimmed", QStringLiteral(" -33.9 "), QStringLiteral("151.2 "),
                                       QStringLiteral(" 悉尼 "), true},
                      PlaceSettingCase{"latitude_missing", QString(), QStringLiteral("120.15507"),
                                       QStringLiteral("某地"), false},
                      PlaceSettingCase{"not_a_number", QStringLiteral("北纬30"), QStringLiteral("120"),
                                       QStringLiteral("某地"), false},
                      PlaceSettingCase{"latitude_out_of_range", QStringLiteral("91"), QStringLiteral("120"),
                                       QStringLiteral("某地"), false},
                      PlaceSettingCase{"longitude_out_of_range", QStringLiteral("30"),
                                       QStringLiteral("-180.5"), QStringLiteral("某地"), false},
                      PlaceSettingCase{"name_empty", QStringLiteral("30"), QStringLiteral("120"),
                                       QStringLiteral("  "), false}),
    [](const ::testing::TestParamInfo<PlaceSettingCase> &info) { return std::string(info.param.name); });

// The shipped defaults name a place, so the demo's send mode finds one.
class QVLocationPlaceDefaultsTest : public support::AppHomeFixture
{
};

TEST_F(QVLocationPlaceDefaultsTest, DefaultsNameAPlace)
{
    QVConfigrationTool::reload();
    const auto place = QVLocationPlaceSetting::configuredPlace();
    ASSERT_TRUE(place);
    EXPECT_FALSE(place->name.isEmpty());
}

} // namespace
