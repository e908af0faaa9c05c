// Until the secondary index is built from the trimmed one, there is none: the image goes without it, as it does
// whenever the secondary index cannot be built.

#include "mic/md2/Builder.h"

#include "mic/mdr/Exception.h"
#include "mpl/MdbFile.h"
#include "mpl/access/IndexedMap.h"

namespace md2 {

builder_t::builder_t(mpl::MapDirectory_t& directory) : directory_(directory)
{
    if (!mpl::MdbFileIsOpen(directory_.file))
        throw mdr::Exception_t{"MDR file is not open"};
}

builder_t::~builder_t() = default;

void builder_t::Build(const std::wstring&, mdr::ProgressCallback_t, void*)
{
    throw mdr::Exception_t{"The secondary index is not built"};
}

} // namespace md2
