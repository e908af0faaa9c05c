// Until the passes that trim each section are in place, the trimmed index is the family's whole index: a unit reads
// it as it reads the family's own, and finds every map of the family in it.

#include "mic/mdr/Trimmer.h"

#include "bin/fstream.h"
#include "mic/mdr/Exception.h"
#include "mpl/MdbFile.h"
#include "mpl/access/IndexedMap.h"

#include <array>

namespace mdr {

namespace {

constexpr std::uint32_t CopyPieceSize = 64 * 1024;

std::uint32_t InputSize(const mpl::MapDirectory_t& directory)
{
    const std::int32_t size = mpl::MdbFileSeek(directory.file, 0, 2);
    if (size < 0)
        throw Exception_t{"Cannot read the search index"};
    return static_cast<std::uint32_t>(size);
}

} // namespace

trimmer_t::trimmer_t(mpl::MapDirectory_t& directory) : directory_(directory)
{
    if (!mpl::MdbFileIsOpen(directory_.file))
        throw Exception_t{"MDR file is not open"};
}

trimmer_t::~trimmer_t() = default;

void trimmer_t::Run(const std::wstring& path, const std::vector<std::uint32_t>&, ProgressCallback_t callback,
                    void* context)
{
    const std::uint32_t size = InputSize(directory_);
    bin::ofstream output{path};
    if (!output.IsOpen())
        throw Exception_t{"Cannot create the trimmed search index"};
    if (callback && !callback(0, context))
        throw Abort_t{};
    std::vector<std::uint8_t> piece(CopyPieceSize);
    for (std::uint32_t done = 0; done < size;) {
        const std::uint32_t count = std::min(CopyPieceSize, size - done);
        if (mpl::MdbFileRead(directory_.file, static_cast<std::int32_t>(done), piece.data(), count) != 0)
            throw Exception_t{"Cannot read the search index"};
        output.Write(piece.data(), count);
        done += count;
        if (callback && !callback(static_cast<std::uint8_t>(std::uint64_t{done} * 100 / size), context))
            throw Abort_t{};
    }
    if (!output.Close())
        throw Exception_t{"Cannot write the trimmed search index"};
    if (callback && !callback(100, context))
        throw Abort_t{};
}

std::uint32_t trimmer_t::EstimateSize(const std::vector<std::uint32_t>&)
{
    return InputSize(directory_);
}

} // namespace mdr
