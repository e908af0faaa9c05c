#pragma once

#include "glo/NonCopyable.h"

#include <string>
#include <string_view>

namespace xml {

/// Where a document goes once it has been serialised whole.
class OStream_t : glo::NonCopyable_t {
public:
    virtual ~OStream_t() = default;

    /// Raises Exception_t unless every byte was stored.
    virtual void Write(std::string_view document) = 0;
};

/// A file. What it held is untouched until a whole document has safely reached the disk.
class OFileStream_t : public OStream_t {
public:
    explicit OFileStream_t(std::wstring path);

    void Write(std::string_view document) override;

private:
    std::wstring path_;
};

class OStringStream_t : public OStream_t {
public:
    void Write(std::string_view document) override { text_ += document; }

    /// The UTF-8 bytes written so far.
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

} // namespace xml
