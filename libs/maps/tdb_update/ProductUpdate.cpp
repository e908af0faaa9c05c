#include "tdb_update/ProductUpdate.h"

#include "glo/Time.h"
#include "glo/TimeSpan.h"
#include "mpl/Errors.h"
#include "mpl_access/Map.h"
#include "mpl_access/MapsDatabase.h"
#include "tdb/ProductSettings.h"

#include <fmt/format.h>

#include <map>

namespace tdb {

namespace {

const glo::TimeSpan_t& ReminderInterval()
{
    static const glo::TimeSpan_t interval{glo::TimeSpan_t::Parts_t{.days = 30}};
    return interval;
}

const glo::TimeSpan_t& FirstReminderAge()
{
    static const glo::TimeSpan_t age{365.0 * 24 * 60 * 60};
    return age;
}

glo::Optional_t<std::uint32_t> FirstTile(const Product_t& product)
{
    if (product.IsPartial()) {
        const auto installed = GetInstalledTiles(product.GetProductId());
        if (installed.tiles.empty())
            return {};
        return *installed.tiles.begin();
    }
    const auto& regions = product.GetRegions();
    if (regions.size() == 0)
        return {};
    return regions.begin()->first;
}

/// Whether the time plus the span lies before now; absent when the sum leaves the range of times.
glo::Optional_t<bool> DueBefore(glo::Time_t time, const glo::TimeSpan_t& span, glo::Time_t now)
{
    try {
        return (time + span).GetSeconds() < now.GetSeconds();
    } catch (const glo::OutOfRange_t&) {
        return {};
    }
}

} // namespace

bool HasUpdatableMap(const Product_t& product)
{
    const auto tile = FirstTile(product);
    if (!tile)
        return false;
    const auto name = fmt::format("{:08}", *tile);
    try {
        const auto database = mpl::OpenMapsDatabase(product.GetProductId(), name, {});
        std::vector<std::string> maps;
        database.ListMaps(maps);
        if (maps.empty())
            return false;
        return mpl::Map_t(product.GetProductId(), database, maps.front()).HasUpdateFlag();
    } catch (const glo::Assert_t&) {
        throw;
    } catch (const glo::Exception_t&) {
        // Besides the map layer's own errors, a medium that is gone or a damaged image: the notice is no reason to
        // keep the program from starting.
        return false;
    }
}

void FindProductsDueForUpdate(const ProductDir_t& directory, std::vector<std::uint32_t>& out)
{
    std::map<std::uint16_t, const Product_t*> lines;
    for (const auto& [id, product] : directory.GetProducts()) {
        const auto& code = product.GetProductCode();
        if (!code)
            continue;
        auto [entry, added] = lines.emplace(*code, &product);
        if (!added && entry->second->GetProductVersion() < product.GetProductVersion())
            entry->second = &product;
    }
    const glo::Time_t now;
    auto& settings = ProductSettings_t::Instance();
    for (const auto& [code, product] : lines) {
        if (!HasUpdatableMap(*product))
            continue;
        const auto id = product->GetProductId();
        glo::Optional_t<glo::Time_t> asked;
        try {
            asked = settings.GetUpdateQueryTime(id);
        } catch (const glo::OutOfRange_t&) {
            // A stored time that no notice wrote is asked anew, as one whose next question lies past the range.
            settings.SetUpdateQueryTime(id);
            continue;
        }
        if (asked) {
            const auto due = DueBefore(*asked, ReminderInterval(), now);
            if (!due)
                settings.SetUpdateQueryTime(id);
            else if (*due)
                out.push_back(id);
        } else if (DueBefore(product->GetFileTime(), FirstReminderAge(), now).GetOr(false)) {
            out.push_back(id);
        }
    }
}

} // namespace tdb
