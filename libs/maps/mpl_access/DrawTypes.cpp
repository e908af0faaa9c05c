/*
 * Opens a draw-style file through the engine, turns its draw order into filter levels while
 * opening, and then answers style lookups, rendered pixels and names from the open handle.
 * GetCustomDrawTypes keeps such objects by product in a map that belongs to the calling thread,
 * because a handle serves one thread at a time. The threads' maps are listed in one registry whose
 * lock guards them, so that ForgetCustomDrawTypes can drop a product from all of them at once.
 */
#include "mpl_access/DrawTypes.h"

#include "glo/Encoding.h"
#include "glo/Registry.h"
#include "glo/win/Path.h"
#include "mpl/Errors.h"
#include "mpl_access/impl/ProductRemoval.h"
#include "tdb/ProductDir.h"

#include <map>

namespace mpl {

namespace {

constexpr std::uint32_t MaxGroupTypes = 256;
constexpr std::uint32_t LabelBufferSize = 256;
constexpr std::uint32_t LineRows = 31;
constexpr std::uint32_t PatternSide = 32;

// Result names the record that the engine call fills, and its style member is what comes back. Not
// found gives an empty result while other failures throw, so a caller can tell a type without a
// style from a failed read.
template <typename Result, typename Get>
auto Find(Get get, const MDB_typ_type& handle, std::uint16_t type, std::uint8_t subtype)
    -> glo::Optional_t<decltype(Result{}.style)>
{
    Result result;
    const auto status = get(&handle, type, subtype, &result);
    if (status == MDB_not_found)
        return {};
    if (status != MDB_ok)
        throw MdbException_t(status);
    return result.style;
}

void Check(std::uint32_t status)
{
    if (status != MDB_ok)
        throw MdbException_t(status);
}

struct ThreadStyles_t;

/// The styles of every living thread, so that a product's can be forgotten on all of them.
glo::Registry_t<ThreadStyles_t>& Kept()
{
    // Never destroyed: a thread that ends while the program exits, after the statics made later than its own
    // have gone, still takes its entry out.
    static auto* const kept = new glo::Registry_t<ThreadStyles_t>;
    return *kept;
}

/// One thread's styles by product, which end with the thread. Read and changed under the lock of `Kept`.
struct ThreadStyles_t {
    ThreadStyles_t() { Kept().Add(*this); }
    ~ThreadStyles_t() { Kept().Remove(*this); }
    // The registry refers to this very object and GetObjects hands out pointers to it, so it must
    // stay where it is and have no copies.
    ThreadStyles_t(const ThreadStyles_t&) = delete;
    ThreadStyles_t& operator=(const ThreadStyles_t&) = delete;

    std::map<std::uint32_t, std::shared_ptr<const DrawTypes_t>> styles;
};

ThreadStyles_t& ThisThreadStyles()
{
    thread_local ThreadStyles_t styles;
    return styles;
}

} // namespace

DrawTypes_t::DrawTypes_t(const std::wstring& path)
{
    const win::SplitPath_t split(path);
    MDB_user_hndl_type_struct user;
    user.directory = split.GetFolder();
    if (MDB_open_typ(&handle_, glo::ToNarrow(split.GetFullName(), glo::DefaultCodePage).c_str(), &user) != MDB_ok) {
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed by hand here and in the loop below.
        MDB_close_typ(&handle_);
        throw MapException_t(L"Not a draw-style file: " + path);
    }
    std::uint32_t position = 0;
    std::vector<std::uint16_t> types(MaxGroupTypes);
    std::vector<std::int32_t> masks(MaxGroupTypes);
    for (;;) {
        std::uint32_t count = 0;
        const auto status =
            MDB_next_draw_order(&handle_, &position, types.data(), masks.data(), &count, MaxGroupTypes, true);
        // The order ends only when nothing is found and nothing was delivered; not found together
        // with a count goes on to the next test and throws.
        if (status == MDB_not_found && count == 0)
            break;
        if (status != MDB_ok) {
            MDB_close_typ(&handle_);
            throw MdbException_t(status);
        }
        Criteria_t level(Criteria_t::Include);
        for (std::uint32_t i = 0; i < count; ++i)
            level.AddFilter({types[i], static_cast<std::uint32_t>(masks[i])});
        // Empty levels are dropped, so a place in levels_ need not be the engine's own number of
        // the level.
        if (!level.IsEmpty())
            levels_.push_back(std::move(level));
    }
}

DrawTypes_t::~DrawTypes_t()
{
    MDB_close_typ(&handle_);
}

bool DrawTypes_t::HasEntries() const
{
    return handle_.pointIndex.count + handle_.lineIndex.count + handle_.polygonIndex.count != 0;
}

glo::Optional_t<MDB_typ_polygon_style_type> DrawTypes_t::FindAreaStyle(std::uint16_t type, std::uint8_t subtype) const
{
    return Find<MDB_typ_polygon_result_type>(MDB_get_typ_polygon_style, handle_, type, subtype);
}

glo::Optional_t<MDB_typ_line_style_type> DrawTypes_t::FindLineStyle(std::uint16_t type, std::uint8_t subtype) const
{
    return Find<MDB_typ_line_result_type>(MDB_get_typ_line_style, handle_, type, subtype);
}

glo::Optional_t<MDB_typ_point_style_type> DrawTypes_t::FindPointStyle(std::uint16_t type, std::uint8_t subtype) const
{
    return Find<MDB_typ_point_result_type>(MDB_get_typ_point_style, handle_, type, subtype);
}

std::vector<std::uint32_t> DrawTypes_t::RenderArea(const MDB_typ_polygon_style_type& style, bool day) const
{
    std::vector<std::uint32_t> pixels(PatternSide * PatternSide);
    Check(MDB_get_typ_polygon_pixels(&style, day, pixels.data()));
    return pixels;
}

std::vector<std::uint32_t> DrawTypes_t::RenderLine(const MDB_typ_line_style_type& style, bool day) const
{
    // At most 31 rows are delivered: a style of 5 rows gives 32 x 5 = 160 pixels.
    std::vector<std::uint32_t> pixels(PatternSide * std::min<std::uint32_t>(style.rows, LineRows));
    Check(MDB_get_typ_line_pixels(&style, day, pixels.data()));
    return pixels;
}

// Works in two steps: the image is read as a colour table and index bytes, then resolved to
// pixels. A style of 8 x 8 has 64 pixels, yet gets a table of 256 colours and 64 x 4 + 4 = 260
// index bytes.
std::vector<std::uint32_t> DrawTypes_t::RenderPoint(const MDB_typ_point_style_type& style, bool day) const
{
    const std::uint32_t size = std::uint32_t{style.width} * style.height;
    std::vector<std::uint32_t> colours(std::max<std::uint32_t>(size, 256));
    std::vector<std::uint8_t> indices(size * 4 + 4);
    MDB_typ_image_type image;
    image.colours = colours.data();
    image.colourCapacity = static_cast<std::uint32_t>(colours.size());
    image.pixels = indices.data();
    image.pixelCapacity = static_cast<std::uint32_t>(indices.size());
    Check(MDB_read_typ_point_image(&handle_, &style, &image, day));
    std::vector<std::uint32_t> pixels(size);
    Check(MDB_get_typ_image_pixels(&style, &image, day, pixels.data()));
    return pixels;
}

std::wstring DrawTypes_t::GetName(std::uint32_t labels, std::uint8_t language) const
{
    std::string buffer(LabelBufferSize, '\0');
    MDB_typ_labels_request_type request;
    request.handle = &handle_;
    request.position = labels;
    request.language = language;
    request.buffer = buffer.data();
    request.size = LabelBufferSize;
    // Unlike the style lookups, an engine failure here gives an empty name and no exception.
    if (labels == MDB_typ_none || MDB_get_typ_labels(&request) != MDB_ok)
        return {};
    buffer.resize(buffer.find('\0'));
    return glo::ToWide(buffer, handle_.codePage ? handle_.codePage : glo::DefaultCodePage);
}

std::shared_ptr<const DrawTypes_t> GetCustomDrawTypes(std::uint32_t productId)
{
    impl::WatchProductRemovals();
    // Fetched before the lock is taken, since a thread's first call constructs its entry and adds
    // it to the same registry.
    auto& mine = ThisThreadStyles().styles;
    const auto guard = Kept().Lock();
    if (const auto found = mine.find(productId); found != mine.end())
        return found->second;
    std::shared_ptr<const DrawTypes_t> styles;
    const auto& directory = tdb::ProductDir_t::Instance();
    if (directory.HasFamilyOf(productId)) {
        const auto& family = directory.GetFamily(tdb::GetFamilyId(productId));
        if (family.typ)
            styles = std::make_shared<const DrawTypes_t>(*family.typ);
    }
    // A null result is kept too, so a product without styles is not looked up again on this
    // thread. A throwing constructor never gets here.
    mine.emplace(productId, styles);
    return styles;
}

void ForgetCustomDrawTypes(std::uint32_t productId)
{
    auto& kept = Kept();
    const auto guard = kept.Lock();
    // Only the maps' references go; a caller that still holds the pointer keeps the object and its
    // handle alive.
    for (auto* thread : kept.GetObjects())
        thread->styles.erase(productId);
}

} // namespace mpl
