#pragma once

#include "glo/NonCopyable.h"
#include "kwx/Forward.h"
#include "xml/Wildcard.h"

#include <string>
#include <utility>

namespace kwx {

/// A file of the KWX family, validated and held in memory as its root element. Each subclass stands for a kind of
/// file and fixes the schemas that may occur in it.
///
/// Opening raises nothing for a file that is missing, damaged or of another kind: the document then has no root, and
/// the reason is in the debug log. Every `Read` function first empties its target, which stays empty when the
/// document has nothing for it.
class Document_t : glo::NonCopyable_t {
public:
    virtual ~Document_t() = default;

    /// Empty when nothing was read.
    const xml::WildcardPtr_t& GetRoot() const { return root_; }
    bool Exists() const { return exists_; }
    bool ReadOk() const { return readOk_; }

    const std::wstring& GetFileName() const { return fileName_; }
    void SetFileName(std::wstring fileName) { fileName_ = std::move(fileName); }

protected:
    /// What becomes of a file from before KWX v2 whose schema is in the registry.
    enum class OlderKinds_t { Keep, Convert };

    Document_t() = default;
    explicit Document_t(xml::WildcardPtr_t root) : root_(std::move(root)) {}
    Document_t(const std::wstring& path, const xml::FactoryRegistry_t& registry,
               OlderKinds_t olderKinds = OlderKinds_t::Keep);

    /// Null unless the root is that of KWX v2.
    const ko2::KorrimoDatabase_t* FindDatabase() const;

private:
    xml::WildcardPtr_t root_;
    bool exists_ = true;
    bool readOk_ = true;
    std::wstring fileName_;
};

} // namespace kwx
