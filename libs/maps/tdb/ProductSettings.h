#pragma once

#include "geo/Position.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/win/RegValue.h"

#include <cstdint>

namespace tdb {

/// The last view of the map of one product.
struct MapView_t {
    geo::Position_t center;
    double scale = 0;
    double angle = 0; ///< Degrees.
};

/// The user's settings of the map products: the product shown last, and for each product its last view, its
/// projection and when the user was last asked to update it. Values are read from the settings at each call,
/// except the last product, which is read once; each change is written at once and failures throw
/// `win::RegError_t`. For the user-interface thread.
class ProductSettings_t : glo::NonCopyable_t {
public:
    static ProductSettings_t& Instance();

    /// The last product until one is stored, which names no product that was ever shown.
    static constexpr std::uint32_t DefaultMruProduct = 1;

    /// `DefaultMruProduct` until one is stored.
    std::uint32_t GetMruProduct() const { return mruProduct_.Get(); }
    void SetMruProduct(std::uint32_t productId) { mruProduct_.Set(productId); }

    /// Absent when none is stored; centred on (0, 0), with scale and angle 0, when the stored centre lies outside
    /// the world. A centre or scale of another type or size counts as none stored, an angle of another type or size
    /// as 0.
    glo::Optional_t<MapView_t> GetMapView(std::uint32_t productId) const;
    void SetMapView(std::uint32_t productId, const geo::Position_t& center, double scale, double angle) const;

    /// The latitude in whole degrees on which the product's projection is based; absent when none below 90 is
    /// stored. Never throws.
    glo::Optional_t<std::uint8_t> GetProjectionAngle(std::uint32_t productId) const;

    /// When the map-update notice last listed the product; absent when it never did, or when the stored value is of
    /// another type or size. A stored count of seconds past the range of times raises `glo::OutOfRange_t`.
    glo::Optional_t<glo::Time_t> GetUpdateQueryTime(std::uint32_t productId) const;
    /// Stores the current time.
    void SetUpdateQueryTime(std::uint32_t productId) const;

    /// Writes a value of four bytes in the product's key below `parent`.
    static void WriteProductValue(std::uint32_t productId, const win::RegKey_t& parent, std::wstring_view name,
                                  std::uint32_t value);

    /// Binds the values below these keys, which a test may choose. A stored last product of another type or size
    /// is replaced by `DefaultMruProduct` instead of failing: the settings file is text that people edit, and a
    /// value gone wrong there must not keep the program from starting.
    ProductSettings_t(const win::RegKey_t& settingsKey, const win::RegKey_t& sharedSettingsKey);

private:
    win::RegValue_t<win::Dword_t> mruProduct_;
    win::RegKey_t productKeys_;
    win::RegKey_t sharedProductKeys_;
};

} // namespace tdb
