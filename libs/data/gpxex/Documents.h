#pragma once

#include "glo/win/Resource.h"
#include "gpxex/Document.h"
#include "xml/Wildcard.h"

#include <functional>
#include <map>

// The two versions of the GPX document. The factory makes either from a file; a `Document11_t` made empty is filled
// from a store and saved.
namespace gpx10 {
struct Gpx_t;
}
namespace gpx11 {
struct Gpx_t;
}

namespace gpxex {

/// Holds one root of a version, or none.
template <class Root>
class Document_t : public DocumentIntf_t {
public:
    Document_t() = default;
    /// Takes a root that holds a `Root`.
    explicit Document_t(xml::WildcardPtr_t root) : root_(std::move(root)) {}

    bool IsEmpty() const override { return !root_; }
    void Load(const xml::IStream_t& stream) override;
    void Save(xml::OStream_t& stream) const override;
    glo::CodePage_t GetCodePage() const override { return codePage_; }
    const std::wstring& GetFolder() const override { return folder_; }
    void SetFolder(std::wstring folder) override { folder_ = std::move(folder); }

    /// Asserts that a root is held.
    const Root& GetRoot() const;

protected:
    void Replace(xml::WildcardPtr_t root) { root_ = std::move(root); }

private:
    xml::WildcardPtr_t root_;
    glo::CodePage_t codePage_ = glo::Utf8CodePage;
    std::wstring folder_;
};

class Document10_t : public Document_t<gpx10::Gpx_t> {
public:
    using Document_t::Document_t;

    void FromDatabase(zgb::Database_t& store) override;
    void ToDatabase(zgb::Database_t& store) const override;
};

class Document11_t : public Document_t<gpx11::Gpx_t> {
public:
    using Document_t::Document_t;

    void FromDatabase(zgb::Database_t& store) override;
    /// Asks the cancel object before each item, and leaves each kind's loop at the first cancel; the root then
    /// holds what was written before it.
    void FromDatabase(zgb::Database_t& store, const thr::CancelRequested_t* cancel);
    void ToDatabase(zgb::Database_t& store) const override;
};

/// The schemas that every GPX file is validated against, by namespace; the geocache listing has none.
const std::map<std::wstring, win::Resource_t, std::less<>>& GetSchemaRegistry();

} // namespace gpxex
