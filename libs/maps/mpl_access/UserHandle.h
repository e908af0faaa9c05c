#pragma once

#include "glo/NonCopyable.h"
#include "mdb/Trf.h"
#include "mpl/MdbFile.h"

#include <string>

namespace mpl {

/// An engine file handle on a product's traffic location table, for the readers of map image creation. A file
/// that cannot be opened leaves the handle without a file; one whose magic or version is wrong leaves the header
/// fields 0 with the file open. Closed when destroyed. One thread at a time.
class MdbUserHandle_t : glo::NonCopyable_t {
public:
    explicit MdbUserHandle_t(const std::wstring& path);
    ~MdbUserHandle_t();

    MDB_trf_type& GetTrf() { return trf_; }
    const MDB_user_hndl_type_struct& GetUser() const { return user_; }
    bool IsOpen() const { return MdbFileIsOpen(trf_.file); }

private:
    MDB_user_hndl_type_struct user_;
    MDB_trf_type trf_;
};

} // namespace mpl
