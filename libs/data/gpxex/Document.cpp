#include "gpxex/Documents.h"

#include "glo/Encoding.h"
#include "glo/NoCase.h"
#include "glo/win/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/SmartTempFile.h"
#include "gpxex/Elements.h"
#include "gpxex/impl/Factories.h"
#include "thr/CancelRequested.h"
#include "xml/Dom.h"
#include "xml/Exception.h"
#include "xml/OStream.h"
#include "xml/Reader.h"
#include "xsl/TransformXml.h"
#include "zgb/Database.h"
#include "zgb/Geocache.h"

#include <algorithm>
#include <fstream>

#include <unistd.h>

namespace gpxex {
namespace {

constexpr std::wstring_view InvalidCharacter = L"invalid character";

/// The message is the error's own text: a parse error names the file and line itself, and each transfer that reads a
/// unit's files names the unit's file around it (the file read here is often a local copy of it).
[[noreturn]] void ThrowInvalid(const std::wstring& message)
{
    throw InvalidGpxFile_t{message};
}

template <class Root>
xml::WildcardPtr_t BuildRoot(xml::DomElement_t element)
{
    try {
        return Root::Create(element, GetFactories());
    } catch (const xml::Exception_t& error) {
        ThrowInvalid(error.GetMessage());
    }
}

template <class Root>
std::wstring_view SchemaLocationOf()
{
    return Root::GetSchemaNamespace() == Gpx10Namespace ? Gpx10SchemaLocation : Gpx11SchemaLocation;
}

/// XML 1.0 allows these characters and no others.
bool IsXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

/// The code page of the encoding that the XML declaration names, as far as a recovery can serve it.
glo::CodePage_t DeclaredCodePage(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, std::min<std::size_t>(bytes.size(), 200));
    if (!head.starts_with("<?xml"))
        return glo::Utf8CodePage;
    const auto end = head.find("?>");
    const auto at = head.substr(0, end).find("encoding");
    if (at == std::string_view::npos)
        return glo::Utf8CodePage;
    const auto quote = head.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return glo::Utf8CodePage;
    const auto close = head.find(head[quote], quote + 1);
    const std::wstring name = glo::ToWide(head.substr(quote + 1, close - quote - 1), glo::Utf8CodePage);
    for (const std::wstring_view latin :
         {L"ISO-8859-1", L"ISO_8859-1", L"LATIN1", L"WINDOWS-1252", L"CP1252", L"US-ASCII", L"ASCII"}) {
        if (glo::EqualsIgnoringCase(name, latin))
            return 1252;
    }
    // The other single-byte families by their number: windows-1250 to 1258, and ISO-8859-2 to 16.
    const auto numbered = [&](std::wstring_view prefix) -> glo::Optional_t<unsigned> {
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 4 ||
            !glo::EqualsIgnoringCase(std::wstring_view{name}.substr(0, prefix.size()), prefix))
            return {};
        unsigned number = 0;
        for (const wchar_t c : std::wstring_view{name}.substr(prefix.size())) {
            if (c < L'0' || c > L'9')
                return {};
            number = number * 10 + static_cast<unsigned>(c - L'0');
        }
        return number;
    };
    constexpr glo::CodePage_t IsoBase = 28590;
    for (const std::wstring_view windows : {L"WINDOWS-", L"CP"}) {
        if (const auto number = numbered(windows); number && *number >= 1250 && *number <= 1258)
            return *number;
    }
    for (const std::wstring_view iso : {L"ISO-8859-", L"ISO_8859-"}) {
        if (const auto number = numbered(iso); number && *number >= 2 && *number <= 16)
            return IsoBase + *number;
    }
    return glo::Utf8CodePage;
}

/// The file without the characters that XML does not allow, in the encoding that it declares: read as UTF-8, a file
/// that declares ISO-8859-1 would lose every accented letter to the replacement character.
std::string WithoutInvalidCharacters(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    const glo::CodePage_t codePage = DeclaredCodePage(bytes);
    std::wstring text = glo::ToWide(bytes, codePage);
    std::erase_if(text, [](wchar_t c) { return !IsXmlCharacter(static_cast<char32_t>(c)); });
    return glo::ToNarrow(text, codePage);
}

/// Null for a root of another namespace, or of none. Raises `xml::ParseException_t` for a GPX document that is not
/// well-formed or valid.
DocumentPtr_t ParseValidated(const xml::IStream_t& stream)
{
    // The namespace is settled before validating: the schemas know no other root, so validation would refuse a
    // well-formed document of another namespace that is only no GPX file.
    const std::wstring rootNamespace = xml::ReadRootNamespace(stream);
    if (rootNamespace != Gpx10Namespace && rootNamespace != Gpx11Namespace)
        return {};
    const xml::Reader_t reader{stream, GetSchemaRegistry()};
    const xml::DomElement_t element = reader.GetDocumentElement();
    const std::wstring ns = element.GetNamespaceURI();
    if (ns == Gpx10Namespace)
        return std::make_unique<Document10_t>(BuildRoot<gpx10::Gpx_t>(element));
    if (ns == Gpx11Namespace)
        return std::make_unique<Document11_t>(BuildRoot<gpx11::Gpx_t>(element));
    return {};
}

} // namespace

template <class Root>
void Document_t<Root>::Load(const xml::IStream_t& stream)
{
    const std::wstring_view ns = Root::GetSchemaNamespace();
    const xml::SchemaList_t schemas{{std::wstring{ns}, GetSchemaRegistry().find(ns)->second}};
    // The namespace is looked at before validating: the version's schema knows no root of another namespace, so
    // validation would refuse such a document with its own words and never say which namespace was expected.
    if (xml::ReadRootNamespace(stream) != ns)
        ThrowInvalid(L"Missing Namespace. Expected " + std::wstring{ns});
    const xml::Reader_t reader{stream, schemas};
    const xml::DomElement_t element = reader.GetDocumentElement();
    xml::WildcardPtr_t root = BuildRoot<Root>(element);
    // A file without a declaration is UTF-8; one whose encoding has no code page here is taken as UTF-8 too, rather
    // than keeping the code page of whatever file was loaded before.
    codePage_ = reader.GetEncodingCodePage().GetOr(glo::Utf8CodePage);
    root_ = std::move(root);
}

template <class Root>
void Document_t<Root>::Save(xml::OStream_t& stream) const
{
    Root& root = const_cast<Root&>(GetRoot());
    root.SetPrefix({});
    root.SetSchemaLocation(SchemaLocationOf<Root>());
    root.WriteDocument(stream);
}

template <class Root>
const Root& Document_t<Root>::GetRoot() const
{
    glo::Assert(static_cast<bool>(root_));
    return root_.template Get<Root>();
}

template class Document_t<gpx10::Gpx_t>;
template class Document_t<gpx11::Gpx_t>;

DocumentPtr_t DocumentFactory::Parse(const xml::IStream_t& stream)
{
    return ParseValidated(stream);
}

std::uint64_t DocumentFactory::GetLargestFileBytes()
{
    constexpr std::uint64_t Largest = std::uint64_t{128} << 20;
    // What reading takes, about 90 times the file, stays within some half of the memory.
    constexpr std::uint64_t MemoryShare = 160;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0)
        return Largest;
    return std::min(Largest, static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageBytes) / MemoryShare);
}

DocumentPtr_t DocumentFactory::Open(const std::wstring& path)
{
    if (const std::uint64_t size = win::GetFileSize(path); size > GetLargestFileBytes())
        ThrowInvalid(L"the file of " + std::to_wstring(size) + L" bytes is larger than the " +
                     std::to_wstring(GetLargestFileBytes()) +
                     L" bytes that this computer can read into the waypoints, routes and tracks");
    const auto parse = [&](const std::wstring& file) -> DocumentPtr_t {
        const xml::IFileStream_t stream{file};
        DocumentPtr_t document = ParseValidated(stream);
        if (document)
            document->SetFolder(win::SplitPath_t{path}.GetFolder());
        return document;
    };
    try {
        return parse(path);
    } catch (const xml::ParseException_t& first) {
        if (first.GetMessage().find(InvalidCharacter) == std::wstring::npos)
            ThrowInvalid(first.GetMessage());
        glo::Bytes_t bytes;
        try {
            bytes = win::ReadWholeFile(path);
        } catch (const glo::Exception_t&) {
            ThrowInvalid(first.GetMessage());
        }
        const win::SmartTempFile_t copy{L"gpxex"};
        win::WriteFileSafely(copy.GetPath(), WithoutInvalidCharacters(glo::AsText(bytes)));
        // The copy is gone when the message is read, and its lines are the file's.
        const auto naming = [&](std::wstring message) {
            for (std::size_t at = 0; (at = message.find(copy.GetPath(), at)) != std::wstring::npos; at += path.size())
                message.replace(at, copy.GetPath().size(), path);
            return message;
        };
        try {
            return parse(copy.GetPath());
        } catch (const xml::ParseException_t& second) {
            ThrowInvalid(naming(second.GetMessage()));
        } catch (const InvalidGpxFile_t& second) {
            throw InvalidGpxFile_t{naming(second.GetMessage())};
        }
    }
}

bool HasGeocacheWaypoint(const zgb::Database_t& store)
{
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        if (waypoint.GetGeocache())
            return true;
    }
    return false;
}

void SaveStoreAsGpx11(xml::OStream_t& stream, zgb::Database_t& store)
{
    Document11_t document;
    document.FromDatabase(store);
    document.Save(stream);
}

bool SaveStoreAsGpx11(xml::OStream_t& stream, zgb::Database_t& store, const thr::CancelRequested_t& cancel)
{
    Document11_t document;
    document.FromDatabase(store, &cancel);
    if (cancel.IsCancelRequested())
        return false;
    document.Save(stream);
    return true;
}

namespace {

/// A target that cannot be written raises its file error: the unit would otherwise keep its old file while the
/// transfer told the user that it had written the new one.
bool WriteFile(const std::wstring& path, zgb::Database_t& store, const thr::CancelRequested_t* cancel, bool transform)
{
    xml::OStringStream_t text;
    if (cancel) {
        if (!SaveStoreAsGpx11(text, store, *cancel))
            return false;
    } else {
        SaveStoreAsGpx11(text, store);
    }
    if (transform && HasGeocacheWaypoint(store)) {
        const win::SmartTempFile_t written{L"tmp"};
        win::WriteFileSafely(written.GetPath(), text.GetText());
        xsl::TransformXml(written.GetPath(), path, GeocacheStylesheet);
    } else {
        win::WriteFileSafely(path, text.GetText());
    }
    return true;
}

} // namespace

bool WriteGpxFile(const std::wstring& path, zgb::Database_t& store, bool transform)
{
    return WriteFile(path, store, nullptr, transform);
}

bool WriteGpxFile(const std::wstring& path, zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                  bool transform)
{
    return WriteFile(path, store, &cancel, transform);
}

void TransformGpxFile(const std::wstring& path)
{
    // A copy back that fails is told to the caller: the file keeps what it held, and the caller must not take it for
    // the transformed one.
    const win::SmartTempFile_t transformed{L"tmp"};
    xsl::TransformXml(path, transformed.GetPath(), GeocacheStylesheet);
    win::WriteFileSafely(path, win::ReadWholeFile(transformed.GetPath()));
}

} // namespace gpxex
