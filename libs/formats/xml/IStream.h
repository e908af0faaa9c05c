#pragma once

#include "glo/Encoding.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/win/Resource.h"
#include "xml/FactoryRegistry.h"
#include "xml/Wildcard.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace xml {

/// The bytes of a document, with the registry that says how to validate them and what to build from them.
class IStream_t : glo::NonCopyable_t {
public:
    virtual ~IStream_t() = default;

    const FactoryRegistry_t& GetRegistry() const { return registry_; }
    void SetRegistry(FactoryRegistry_t registry);
    /// Namespaces that the stream has already keep their entries.
    void AddFactories(const FactoryRegistry_t& registry);
    /// From now on unregistered elements keep their content and are written back as they were read.
    void KeepUnknownElements() { keepsUnknown_ = true; }
    /// From now on validation leaves out the keys, key references and uniqueness rules: the caller sees to them.
    void IgnoreKeys() { checksKeys_ = false; }
    bool ChecksKeys() const { return checksKeys_; }

    /// Parses, validates and builds the root; gives the declared encoding too. Raises Exception_t.
    WildcardPtr_t ReadRoot(glo::Optional_t<glo::CodePage_t>& codePage) const;
    /// The object of the registered class for a root or extension element, else an UnknownWildcard_t.
    WildcardPtr_t CreateWildcard(DomElement_t element) const;

    /// What error messages call the document.
    const std::wstring& GetName() const { return name_; }
    /// The bytes from their start, valid while this stream lives; in a failed state when they cannot be had.
    virtual std::unique_ptr<std::istream> Open() const = 0;

protected:
    IStream_t(std::wstring name, FactoryRegistry_t registry);

private:
    std::wstring name_;
    FactoryRegistry_t registry_;
    bool keepsUnknown_ = false;
    bool checksKeys_ = true;
};

/// A file. It is not opened before it is parsed.
class IFileStream_t : public IStream_t {
public:
    explicit IFileStream_t(std::wstring path, FactoryRegistry_t registry = {});

    std::unique_ptr<std::istream> Open() const override;
};

/// A document in memory, in the encoding that it declares.
class IStringStream_t : public IStream_t {
public:
    explicit IStringStream_t(std::string bytes, FactoryRegistry_t registry = {});

    std::unique_ptr<std::istream> Open() const override;

private:
    std::string bytes_;
};

/// A document embedded in the program. Raises win::Error_t when there is no such resource.
class IResourceStream_t : public IStringStream_t {
public:
    explicit IResourceStream_t(const win::Resource_t& resource);
};

} // namespace xml
