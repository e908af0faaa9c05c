/*
 * Passes a medium's reads and writes on to a host file, asking the cancel object before each
 * transfer so that a long job stops between two blocks.
 */
#include "mpl_access/FileMedia.h"

#include "glo/win/Path.h"
#include "thr/CancelRequested.h"

#include <filesystem>

namespace mpl {

namespace {

// Flags other than ReadOnly open for writing: an existing file is updated and keeps its content, a
// missing one is created. A failed existence test counts as missing.
dsk::FileMedia_t::Mode_t ModeFor(std::wstring_view path, int flags)
{
    if (flags == FileMedia_t::ReadOnly)
        return dsk::FileMedia_t::Mode_t::Read;
    std::error_code error;
    return std::filesystem::exists(win::ToSystemPath(path), error) ? dsk::FileMedia_t::Mode_t::Update
                                                                   : dsk::FileMedia_t::Mode_t::Create;
}

} // namespace

FileMedia_t::FileMedia_t(std::wstring_view path, int flags, std::wstring_view name,
                         const thr::CancelRequested_t* cancel)
    : file_(std::make_unique<dsk::FileMedia_t>(path, ModeFor(path, flags))), name_(name), cancel_(cancel)
{
}

FileMedia_t::~FileMedia_t() = default;

void FileMedia_t::CheckCancel() const
{
    if (cancel_)
        thr::ThrowIfCancelled(*cancel_);
}

void FileMedia_t::Write(const void* data, std::uint32_t count)
{
    CheckCancel();
    file_->Write(data, count);
}

std::uint32_t FileMedia_t::Read(void* data, std::uint32_t count)
{
    CheckCancel();
    return file_->Read(data, count);
}

} // namespace mpl
