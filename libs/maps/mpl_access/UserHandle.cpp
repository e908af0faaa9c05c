/*
 * Opens a traffic table through the engine for the lifetime of one object, handing the engine the
 * folder and file name separately.
 */
#include "mpl_access/UserHandle.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"

namespace mpl {

MdbUserHandle_t::MdbUserHandle_t(const std::wstring& path)
{
    const win::SplitPath_t split(path);
    user_.directory = split.GetFolder();
    const auto name = glo::ToNarrow(split.GetFullName(), glo::DefaultCodePage);
    MDB_open_trf(&trf_, name.c_str(), &user_);
}

MdbUserHandle_t::~MdbUserHandle_t()
{
    MDB_close_trf(&trf_);
}

} // namespace mpl
