#include "tdb/ProductSettings.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace tdb {

namespace {

constexpr std::wstring_view ProductsKey = L"Products";
constexpr std::wstring_view MruProductName = L"MRUProduct";
constexpr std::wstring_view CenterName = L"MRUCenter";
constexpr std::wstring_view ScaleName = L"MRUScale";
constexpr std::wstring_view AngleName = L"MRUAngle";
constexpr std::wstring_view UpdateQueryName = L"UpdateQuery";
constexpr std::wstring_view ProjectionAngleName = L"ProjectionAngle";

constexpr std::uint32_t ProjectionAngleLimit = 90;
constexpr double FullCircle = 360;

std::wstring KeyName(std::uint32_t productId)
{
    return std::to_wstring(productId);
}

/// The value when it is stored as binary bytes of the type's size. Absent otherwise: a value of another type or size
/// is none that this program wrote, and the settings of one product must not stop the program at its start.
template <class T>
glo::Optional_t<T> ReadBinary(const win::RegKey_t& key, std::wstring_view name)
{
    if (!key.HasValue(name))
        return {};
    std::array<std::uint8_t, sizeof(T)> raw{};
    try {
        key.ReadRaw(name, win::RegType_t::Binary, raw);
    } catch (const win::RegError_t&) {
        return {};
    }
    return std::bit_cast<T>(raw);
}

template <class T>
void WriteBinary(const win::RegKey_t& key, std::wstring_view name, const T& value)
{
    const auto raw = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
    key.WriteRaw(name, win::RegType_t::Binary, raw);
}

/// Semicircles, rounded half away from zero.
std::int32_t ToSemicircles(double value)
{
    return static_cast<std::int32_t>(std::round(value));
}

} // namespace

ProductSettings_t& ProductSettings_t::Instance()
{
    static ProductSettings_t settings{win::ApplicationSettingsKey(), win::SharedSettingsKey()};
    return settings;
}

ProductSettings_t::ProductSettings_t(const win::RegKey_t& settingsKey, const win::RegKey_t& sharedSettingsKey)
    // A stored "MRUProduct" of another type or size is replaced by the default, as the setting does with any value
    // that this program did not write, rather than stop the start with an error.
    : mruProduct_(settingsKey, MruProductName, win::Dword_t{DefaultMruProduct}),
      productKeys_(settingsKey, ProductsKey, win::RegKey_t::Access_t::Create),
      sharedProductKeys_(sharedSettingsKey, ProductsKey, win::RegKey_t::Access_t::Create)
{
}

glo::Optional_t<MapView_t> ProductSettings_t::GetMapView(std::uint32_t productId) const
{
    if (!productKeys_.HasSubKey(KeyName(productId)))
        return {};
    const win::RegKey_t key{productKeys_, KeyName(productId)};
    const auto center = ReadBinary<std::array<double, 2>>(key, CenterName);
    const auto scale = ReadBinary<double>(key, ScaleName);
    if (!center || !scale)
        return {};

    const double longitude = (*center)[0];
    const double latitude = (*center)[1];
    const bool valid = !std::isnan(longitude) && !std::isnan(latitude) && longitude >= -2147483648.0 &&
                       longitude <= 2147483647.0 && latitude >= -1073741824.0 && latitude <= 1073741824.0;
    // A stored centre outside the world gives a view of (0, 0) with scale and angle 0, which the map takes as
    // "keep the scale it has".
    if (!valid)
        return MapView_t{};

    MapView_t view;
    view.center = geo::Position_t{ToSemicircles(latitude), ToSemicircles(longitude)};
    view.scale = std::isnan(*scale) ? 0 : *scale;
    if (const auto angle = ReadBinary<double>(key, AngleName);
        angle && !std::isnan(*angle) && *angle >= 0 && *angle <= FullCircle)
        view.angle = *angle;
    return view;
}

void ProductSettings_t::SetMapView(std::uint32_t productId, const geo::Position_t& center, double scale,
                                   double angle) const
{
    const win::RegKey_t key{productKeys_, KeyName(productId), win::RegKey_t::Access_t::Create};
    WriteBinary(
        key, CenterName,
        std::array<double, 2>{static_cast<double>(center.GetLongitude()), static_cast<double>(center.GetLatitude())});
    WriteBinary(key, ScaleName, scale);
    WriteBinary(key, AngleName, angle);
}

glo::Optional_t<std::uint8_t> ProductSettings_t::GetProjectionAngle(std::uint32_t productId) const
{
    try {
        if (!sharedProductKeys_.HasSubKey(KeyName(productId)))
            return {};
        const win::RegKey_t key{sharedProductKeys_, KeyName(productId)};
        if (!key.HasValue(ProjectionAngleName))
            return {};
        std::array<std::uint8_t, 4> raw{};
        key.ReadRaw(ProjectionAngleName, win::RegType_t::Dword, raw);
        if (const auto angle = std::bit_cast<std::uint32_t>(raw); angle < ProjectionAngleLimit)
            return static_cast<std::uint8_t>(angle);
    } catch (const win::RegException_t&) {
    }
    return {};
}

glo::Optional_t<glo::Time_t> ProductSettings_t::GetUpdateQueryTime(std::uint32_t productId) const
{
    if (!productKeys_.HasSubKey(KeyName(productId)))
        return {};
    const auto seconds = ReadBinary<std::uint32_t>(win::RegKey_t{productKeys_, KeyName(productId)}, UpdateQueryName);
    if (!seconds)
        return {};
    glo::Time_t asked;
    asked.Set(*seconds);
    return asked;
}

void ProductSettings_t::SetUpdateQueryTime(std::uint32_t productId) const
{
    WriteProductValue(productId, productKeys_, UpdateQueryName, static_cast<std::uint32_t>(glo::Time_t{}.GetSeconds()));
}

void ProductSettings_t::WriteProductValue(std::uint32_t productId, const win::RegKey_t& parent, std::wstring_view name,
                                          std::uint32_t value)
{
    const win::RegKey_t key{parent, KeyName(productId), win::RegKey_t::Access_t::Create};
    WriteBinary(key, name, value);
}

} // namespace tdb
