#include "glo/win/Path.h"

#include "glo/NoCase.h"
#include "glo/Text.h"
#include "glo/impl/Utf8.h"
#include "glo/win/impl/Posix.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace win {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t DriveLength = 2;

std::string Encode(std::wstring_view path)
{
    // A zero would cut the path short and so name another file. The empty path names none.
    if (path.find(L'\0') != path.npos)
        return {};
    return glo::impl::EncodeUtf8(path, glo::impl::StrayBytes_t::Keep);
}

bool Exists(std::wstring_view path)
{
    struct stat status;
    return lstat(Encode(path).c_str(), &status) == 0;
}

bool HasDrive(std::wstring_view path)
{
    const auto isLetter = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    return path.size() >= DriveLength && isLetter(path[0]) && path[1] == L':';
}

/// Of several spellings, always the same one.
std::wstring FindSpelling(const std::wstring& folder, const std::wstring& name)
{
    if (name.empty() || Exists(folder + name))
        return name;
    std::vector<std::string> entries;
    impl::ListFolder(Encode(folder), entries);
    glo::Optional_t<std::wstring> best;
    for (const std::string& entry : entries) {
        const std::wstring spelling = FromSystemPath(entry);
        if (glo::EqualsIgnoringCase(spelling, name) && (!best || spelling < *best))
            best = spelling;
    }
    return best.GetOr(name);
}

/// Each name of a path in turn, with the folder spelled so far, whose result is the name's spelling. Unless the
/// names below a missing level are to be spelled too, the rest stands as written: nothing is there to spell, and
/// looking would cost time with the square of the depth.
std::wstring SpellEachName(std::wstring_view path, const auto& spell, bool spellBelowMissing)
{
    if (Exists(path))
        return std::wstring{path};
    std::wstring resolved;
    bool missing = false;
    for (const std::wstring& name : glo::Split(ToForwardSlashes(path), L'/')) {
        resolved += missing ? name : spell(resolved, name);
        missing = !spellBelowMissing && (missing || (!name.empty() && !Exists(resolved)));
        resolved += L'/';
    }
    resolved.pop_back();
    return resolved;
}

/// A link that leads nowhere yet could still be written through, to a place that we cannot check.
bool HasDanglingLink(fs::path path)
{
    std::error_code error;
    for (; path.has_relative_path() && !fs::exists(path, error); path = path.parent_path()) {
        if (fs::is_symlink(path, error))
            return true;
    }
    return false;
}

bool LiesBelow(const fs::path& path, const fs::path& root)
{
    std::error_code rootError;
    std::error_code pathError;
    const fs::path realRoot = fs::weakly_canonical(root, rootError) / "";
    const fs::path realPath = fs::weakly_canonical(path, pathError) / "";
    return !rootError && !pathError && realPath.native().starts_with(realRoot.native()) && !HasDanglingLink(path);
}

} // namespace

SplitPath_t::SplitPath_t(std::wstring_view path)
{
    if (HasDrive(path))
        drive_ = path.substr(0, DriveLength);
    const std::wstring rest = ToForwardSlashes(path.substr(drive_.size()));
    directory_ = rest.substr(0, rest.rfind(L'/') + 1);
    const std::wstring name = rest.substr(directory_.size());
    fileName_ = name.substr(0, name.rfind(L'.'));
    extension_ = name.substr(fileName_.size());
}

std::wstring ToForwardSlashes(std::wstring_view path)
{
    return glo::ReplaceAll(path, L"\\", L"/");
}

std::wstring NormalizeForwardSlashes(std::wstring_view path)
{
    std::wstring normal = ToForwardSlashes(path);
    for (const std::wstring_view needless : {L"/./", L"//"}) {
        while (normal.find(needless) != normal.npos)
            normal = glo::ReplaceAll(normal, needless, L"/");
    }
    return normal;
}

std::wstring WithTrailingSlash(std::wstring_view folder)
{
    std::wstring path = ToForwardSlashes(folder);
    if (!path.empty() && !path.ends_with(L'/'))
        path += L'/';
    return path;
}

bool IsRootPath(std::wstring_view path)
{
    glo::Assert(!path.empty());
    return NormalizeForwardSlashes(path) == L"/";
}

std::wstring MakeValidFileName(std::wstring_view name, glo::Optional_t<wchar_t> substitute)
{
    // The C0 and C1 controls and DEL: a terminal that lists the folder would play them.
    const auto isControl = [](wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    const auto isValid = [&](wchar_t c) {
        return !isControl(c) && std::wstring_view{L"<>?*:\"/\\|"}.find(c) == std::wstring_view::npos;
    };
    // The marks that turn the direction of text are dropped, with or without a substitute: inside a name they can
    // show the end of it backwards, so that a program's name reads as that of a picture.
    const auto isBidiControl = [](wchar_t c) {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2066 && c <= 0x2069);
    };
    glo::Assert(!substitute || (isValid(*substitute) && !isBidiControl(*substitute)));

    std::wstring valid;
    for (const wchar_t character : name) {
        if (isBidiControl(character))
            continue;
        if (isValid(character))
            valid += character;
        else if (substitute)
            valid += *substitute;
    }
    return valid;
}

std::wstring ResolvePath(std::wstring_view path)
{
    return SpellEachName(path, FindSpelling, false);
}

std::wstring PathSpellings_t::Resolve(std::wstring_view path)
{
    // New names are spelled too, so that the first spelling of one is kept for the others.
    return SpellEachName(
        path, [&](const std::wstring& folder, const std::wstring& name) { return Spell(folder, name); }, true);
}

std::wstring PathSpellings_t::Spell(const std::wstring& folder, const std::wstring& name)
{
    if (name.empty() || Exists(folder + name))
        return name;
    const auto [known, isNew] = folders_.try_emplace(folder);
    std::map<std::wstring, std::wstring>& names = known->second;
    if (isNew) {
        std::vector<std::string> entries;
        impl::ListFolder(Encode(folder), entries);
        for (const std::string& entry : entries) {
            const std::wstring spelling = FromSystemPath(entry);
            const auto [place, isFirst] = names.try_emplace(glo::FoldCase(spelling), spelling);
            if (!isFirst && spelling < place->second)
                place->second = spelling;
        }
    }
    return names.try_emplace(glo::FoldCase(name), name).first->second;
}

glo::Optional_t<std::wstring> ConfinePath(std::wstring_view root, std::wstring_view relative,
                                          PathSpellings_t* spellings)
{
    const std::wstring inside = ToForwardSlashes(relative);
    if (inside.starts_with(L'/') || HasDrive(inside) || inside.find(L'\0') != inside.npos)
        return {};
    const fs::path normal = fs::path{Encode(inside)}.lexically_normal();
    if (!normal.empty() && *normal.begin() == "..")
        return {};

    const std::wstring folder = ResolvePath(WithTrailingSlash(root.empty() ? L"." : root));
    const std::wstring joined = folder + FromSystemPath(normal == "." ? "" : normal.native());
    std::wstring path = spellings ? spellings->Resolve(joined) : ResolvePath(joined);
    std::error_code error;
    if (!LiesBelow(fs::absolute(Encode(path), error), fs::absolute(Encode(folder), error)))
        return {};
    return path;
}

std::string ToSystemPath(std::wstring_view path)
{
    return Encode(ResolvePath(path));
}

std::string ToSystemPathForWriting(std::wstring_view path)
{
    if (Exists(path))
        return Encode(path);
    const SplitPath_t parts{path};
    return Encode(ResolvePath(parts.GetFolder()) + parts.GetFullName());
}

std::wstring FromSystemPath(std::string_view path)
{
    return glo::impl::DecodeUtf8(path, glo::impl::StrayBytes_t::Keep);
}

fs::path ToFilesystemPath(std::wstring_view path)
{
    return fs::path{Encode(path)};
}

std::wstring FromFilesystemPath(const fs::path& path)
{
    return FromSystemPath(path.native());
}

} // namespace win
