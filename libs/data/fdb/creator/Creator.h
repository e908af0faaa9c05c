#pragma once

#include "fdb/Forward.h"
#include "fdb/creator/AbstractSource.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "ko2/Forward.h"

#include <memory>
#include <string>
#include <utility>

namespace fdb {

/// What made an activity, a course or a workout: a device, a program, or something unknown.
class Creator_t {
public:
    /// Unknown.
    Creator_t() = default;
    explicit Creator_t(const AbstractSource_t& source) : source_(source.Clone()) {}
    explicit Creator_t(const glo::Optional_t<ko2::AbstractSourcePtr_t>& element);
    /// The writer of a FIT file; unknown when the file names no product. Only a device takes `deviceName`.
    Creator_t(const fit::MessageParser_t& parser, const std::wstring& deviceName);

    static const Creator_t& ThisApplication();
    static const Creator_t& Unknown();

    bool HasSource() const { return source_ != nullptr; }
    /// Asserts that there is one.
    const AbstractSource_t& GetSource() const;
    void SetSource(const AbstractSource_t& source) { source_ = source.Clone(); }
    void Reset() { source_.reset(); }

    bool Equals(const Creator_t& other) const;
    bool operator==(const Creator_t& other) const { return Equals(other); }

    /// Absent for an unknown creator, and for a program whose part number the schema cannot hold.
    glo::Optional_t<ko2::AbstractSourcePtr_t> ToKwx() const;

    /// Names the source, which must exist, in the product and serial number of `fileId`, and replaces `fileCreator`.
    void ToFit(fit::Message_t& fileId, fit::Message_t& fileCreator) const;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

private:
    /// Never changed once held, so copies of a creator share it.
    std::shared_ptr<const AbstractSource_t> source_;
};

/// Empty for an absent element.
glo::AutoPtr_t<AbstractSource_t> CreateSource(const glo::Optional_t<ko2::AbstractSourcePtr_t>& element);

/// The base of everything that remembers its creator.
class CreatorHolder_t {
public:
    const Creator_t& GetCreator() const { return creator_; }
    void SetCreator(Creator_t creator) { creator_ = std::move(creator); }
    void SetCreator(const glo::Optional_t<ko2::AbstractSourcePtr_t>& element) { creator_ = Creator_t{element}; }
    void SetCreatorSource(const AbstractSource_t& source) { creator_.SetSource(source); }

protected:
    CreatorHolder_t() = default;
    explicit CreatorHolder_t(Creator_t creator) : creator_(std::move(creator)) {}

    Creator_t creator_;
};

} // namespace fdb
