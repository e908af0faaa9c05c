#pragma once

#include <map>
#include <string>

namespace zdx {

/// The removable drives of one device search, sorted by the description file that each carries. A drive is the
/// root of a mount point or of a folder named in a setting, with its final "/".
class Drives_t {
public:
    /// From a drive's root to its display name.
    using Map_t = std::map<std::wstring, std::wstring>;

    static Drives_t& Instance();

    /// Sorts the drives; call only when not listed. A description that the factory refuses leaves a nonfatal
    /// entry in the error log.
    void List();
    /// The same over the removable drives given, from their roots to their display names.
    void List(const Map_t& removable);
    void Clear();
    bool IsListed() const { return listed_; }

    /// Where the description file lies on the drive, "Velmor/VelmorDevice.xml" in whatever case the drive
    /// spells it; empty when it would lie outside the drive, through a link.
    static std::wstring GetDescriptionPath(const std::wstring& root);

    const Map_t& GetDescribed() const { return described_; }
    const Map_t& GetUndescribed() const { return undescribed_; }
    const Map_t& GetNotReady() const { return notReady_; }
    const Map_t& GetUnreadable() const { return unreadable_; }

private:
    bool listed_ = false;
    Map_t described_;
    Map_t undescribed_;
    Map_t notReady_;
    Map_t unreadable_;
};

} // namespace zdx
