#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdb {

/// A folder in which product folders ("*.zmap") may lie.
struct BundleLocation_t {
    enum class Kind_t : std::int32_t {
        User = 0,     ///< The user's own data folder.
        AllUsers = 1, ///< The data folder of all users.
        Program = 2,  ///< Beside the program, or below the folder it was started in.
    };
    Kind_t kind = Kind_t::User;
    std::wstring folder; ///< Ends with a separator.
};

/// The bundle folders, in the order in which they are scanned: the program's, then the start folder's, the
/// user's and all users'. Each is listed only when it exists.
class BundleLocations_t {
public:
    /// The four candidates, as a test may choose them.
    struct Candidates_t {
        std::wstring programFolder;
        std::wstring currentFolder;
        std::wstring userFolder;
        std::wstring allUsersFolder;
    };

    /// Those of this process; the user's folder is created when missing. Built on first use.
    static const BundleLocations_t& Instance();
    static Candidates_t GetCandidates();

    explicit BundleLocations_t(const Candidates_t& candidates);

    const std::vector<BundleLocation_t>& GetLocations() const { return locations_; }

    /// The base map path of the first bundle product below the first of the program's folders. Throws
    /// `ProductNotFound_t` with id 0 when there is none.
    std::wstring FindBundleProductFolder() const;

private:
    std::vector<BundleLocation_t> locations_;
};

/// The folder of the running program, with a final separator.
std::wstring GetProgramFolder();

} // namespace tdb
