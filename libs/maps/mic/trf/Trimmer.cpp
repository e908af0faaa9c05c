#include "mic/trf/Trimmer.h"

#include "mic/trf/Source.h"
#include "mic/trf/TrimmerBackEnd.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace trf {

namespace {

/// The estimate adds a tenth for what does not scale with the info records: labels, tables, headers. The factor
/// is 1.1 as a single-precision value, as the estimate has always used it.
constexpr double EstimateMargin = static_cast<double>(1.1f);

} // namespace

void Trimmer_t::Trim(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
                     void* context)
{
    std::vector<std::uint32_t> sorted = mapIds;
    std::ranges::sort(sorted);
    TRF_TrimmerBackEnd_t backEnd{source_};
    backEnd.Trim(path, sorted, callback, context);
    nothingWritten_ = backEnd.NothingWritten();
}

std::uint32_t Trimmer_t::EstimateSize(const std::vector<std::uint32_t>& mapIds) const
{
    const std::uint32_t infoSize = source_.GetHeader().GetInfoAreaSize();
    // An info section of no size (also that of a header that could not be read, whose fields are all 0) gives no
    // share to scale by: the estimate is 0 rather than the result of a division by zero.
    if (infoSize == 0)
        return 0;
    const double share = static_cast<double>(EstimateSelectedInfoBytes(source_, mapIds)) / infoSize;
    const double bytes = std::trunc(std::trunc(source_.GetFileSize() * share) * EstimateMargin);
    // Selected ranges that add up past the info section (a damaged map table) could scale past 32 bits, which the
    // conversion would not survive; such an estimate stays at the largest size, which no image can take.
    return static_cast<std::uint32_t>(std::min<double>(bytes, UINT32_MAX));
}

std::uint32_t EstimateSelectedInfoBytes(const Source_t& source, const std::vector<std::uint32_t>& mapIds)
{
    const std::set<std::uint32_t> selected(mapIds.begin(), mapIds.end());
    const std::vector<std::uint32_t> ids = source.ReadMapIds();
    const std::int64_t infoSize = source.GetHeader().GetInfoAreaSize();
    // Each map's range runs to the next map's start. The records of a sound table ascend; in one out of order a
    // range runs backwards, and counted in 32 bits it would wrap to nearly 4 GiB whenever its map is selected: such a
    // range counts nothing.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] != 0 && !selected.contains(ids[i]))
            continue;
        const std::int64_t start = source.ReadMapInfoOffset(static_cast<std::uint32_t>(i));
        const std::int64_t end =
            i + 1 < ids.size() ? source.ReadMapInfoOffset(static_cast<std::uint32_t>(i + 1)) : infoSize;
        sum += std::max<std::int64_t>(end - start, 0);
    }
    // Ranges of a table whose offsets ascend add up to at most the info section; those of a damaged one may overlap
    // and pass 32 bits, and are then held at the largest count rather than wrapped to a small one.
    return static_cast<std::uint32_t>(std::min<std::int64_t>(sum, UINT32_MAX));
}

} // namespace trf
