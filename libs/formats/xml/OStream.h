#pragma once

#include "glo/NonCopyable.h"

#include <functional>
#include <string>
#include <string_view>

namespace xml {

/// Where a document goes as it is serialised.
class OStream_t : glo::NonCopyable_t {
public:
    /// Takes the next bytes of the document.
    using Sink_t = std::function<void(std::string_view)>;
    /// Hands a whole document to the sink that it is given, in pieces and in order.
    using Serialise_t = std::function<void(const Sink_t&)>;

    virtual ~OStream_t() = default;

    /// Stores the document that `serialise` makes. Raises Exception_t unless every byte was stored; what `serialise`
    /// raises passes through.
    virtual void Write(const Serialise_t& serialise) = 0;
    /// Stores a document that is at hand whole.
    void Write(std::string_view document)
    {
        Write([document](const Sink_t& sink) { sink(document); });
    }
};

/// A file. What it held is untouched until a whole document has safely reached the disk.
class OFileStream_t : public OStream_t {
public:
    explicit OFileStream_t(std::wstring path);

    using OStream_t::Write;
    void Write(const Serialise_t& serialise) override;

private:
    std::wstring path_;
};

class OStringStream_t : public OStream_t {
public:
    using OStream_t::Write;
    void Write(const Serialise_t& serialise) override
    {
        serialise([this](std::string_view piece) { text_ += piece; });
    }

    /// The UTF-8 bytes written so far.
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

} // namespace xml
