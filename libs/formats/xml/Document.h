#pragma once

#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "xml/IStream.h"
#include "xml/Wildcard.h"

namespace xml {

/// The root of a document with the code page of the encoding that it declared. Empty until it is read.
class Document_t {
public:
    /// After an Exception_t the document is as it was.
    void Read(const IStream_t& stream) { root_ = stream.ReadRoot(codePage_); }
    /// Asserts that a root is held.
    void WriteDocument(OStream_t& stream) const { root_->WriteDocument(stream); }

    const WildcardPtr_t& GetRoot() const { return root_; }
    const glo::Optional_t<glo::CodePage_t>& GetCodePage() const { return codePage_; }

private:
    WildcardPtr_t root_;
    glo::Optional_t<glo::CodePage_t> codePage_;
};

} // namespace xml
