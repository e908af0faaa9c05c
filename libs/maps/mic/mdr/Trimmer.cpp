#include "mic/mdr/Trimmer.h"

#include "mic/mdr/impl/Work.h"
#include "mpl/MdbFile.h"
#include "mpl_access/IndexedMap.h"

namespace mdr {

trimmer_t::trimmer_t(mpl::MapDirectory_t& directory) : directory_(directory)
{
    Assert(mpl::MdbFileIsOpen(directory_.file));
}

void trimmer_t::Run(const std::wstring& path, const std::vector<std::uint32_t>& mapIds, ProgressCallback_t callback,
                    void* context)
{
    impl::Work_t work{directory_};
    work.Run(path, mapIds, callback, context);
}

std::uint32_t trimmer_t::EstimateSize(const std::vector<std::uint32_t>& mapIds)
{
    impl::Work_t work{directory_};
    return work.EstimateSize(mapIds);
}

} // namespace mdr
