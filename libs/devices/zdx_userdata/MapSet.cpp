#include "zdx_userdata/MapSet.h"

#include "glo/Encoding.h"
#include "glo/bin/fstream.h"
#include "glo/bin/record.h"
#include "tdb/ProductDir.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"

namespace zdx {

namespace {

/// The texts of a map are in the code page of its product when that is installed.
glo::CodePage_t CodePageOf(std::uint32_t productId)
{
    try {
        return tdb::ProductDir_t::Instance().GetProduct(productId).GetCodePage();
    } catch (const glo::Exception_t&) {
        return glo::DefaultCodePage;
    }
}

/// Lets nothing that is read be undone, and puts the journal back whatever happens.
class Unjournaled_t {
public:
    explicit Unjournaled_t(zgb::Database_t& store) : store_{store}, journal_{store.GetJournal()}
    {
        store_.SetJournal(nullptr);
    }
    ~Unjournaled_t() { store_.SetJournal(journal_); }
    Unjournaled_t(const Unjournaled_t&) = delete;
    Unjournaled_t& operator=(const Unjournaled_t&) = delete;

private:
    zgb::Database_t& store_;
    journal::Journal_t* journal_;
};

} // namespace

bool ReadMapSetMapRecord(bin::istream& record, zgb::Map_t& map)
{
    const auto productId = record.Get<std::uint32_t>();
    const auto mapId = record.Get<std::uint32_t>();
    std::string first;
    std::string name;
    std::string last;
    record >> first >> name >> last;
    std::vector<std::int32_t> ids;
    for (;;) {
        const auto id = record.Get<std::uint32_t>();
        if (!record)
            return false;
        if (id == 0)
            break;
        ids.push_back(static_cast<std::int32_t>(id));
    }
    const glo::CodePage_t codePage = CodePageOf(productId);
    map = zgb::Map_t{mapId, glo::ToWide(name, codePage), productId, glo::ToWide(first, codePage),
                     glo::ToWide(last, codePage)};
    map.subNumbers = std::move(ids);
    return true;
}

bool ReadMapSetVolumeRecord(bin::istream& record, zgb::VolValue_t& vol)
{
    std::string text;
    record >> text;
    const auto flag = record.Get<std::uint8_t>();
    if (!record)
        return false;
    vol.name = glo::ToWide(text, glo::DefaultCodePage);
    if (vol.name.size() > zgb::VolValue_t::MaxAutomaticLength)
        vol.name.resize(zgb::VolValue_t::MaxAutomaticLength);
    vol.automatic = flag != 0;
    return true;
}

void ReadMapSet(bin::istream& stream, zgb::Database_t& store)
{
    const Unjournaled_t unjournaled{store};
    bool found = false;
    bool damaged = false;
    for (;;) {
        bin::oldrecord_t record;
        const bool atBoundary = stream.Available() == 0;
        if (!bin::ReadOldRecord(stream, record)) {
            damaged = stream.IsBad() || !atBoundary || !found;
            break;
        }
        if (record.GetType() == 'L') {
            zgb::Map_t map;
            if (!ReadMapSetMapRecord(record, map)) {
                damaged = true;
                break;
            }
            // A unit that names a map twice keeps the first: a repeated entry in what a device sends says nothing
            // against the other maps, and a duplicate key raised from here would end the whole receive with a fault
            // report over the device's own data.
            if (!store.GetMaps().contains(map))
                store.InsertMap(map);
            found = true;
        } else if (record.GetType() == 'V') {
            zgb::VolValue_t vol;
            if (!ReadMapSetVolumeRecord(record, vol)) {
                damaged = true;
                break;
            }
            store.SetVol(vol);
            found = true;
        }
    }
    if (damaged)
        store.ClearMaps();
}

bool ReadMapSetFile(const std::wstring& path, zgb::Database_t& store)
{
    bin::ifstream stream{path};
    if (!stream)
        return false;
    ReadMapSet(stream, store);
    return true;
}

} // namespace zdx
