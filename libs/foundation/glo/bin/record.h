#pragma once

#include "glo/bin/stringstream.h"

namespace bin {

/// A typed chunk inside a stream. Its payload is a stream of its own, so a reader may ignore its tail.
class basic_record_t : public stringstream {
public:
    explicit basic_record_t(char type = 0) : type_(type) {}

    char GetType() const { return type_; }
    void SetType(char type) { type_ = type; }

private:
    char type_;
};

/// Stored as a 32-bit length, the type and the payload.
class record_t : public basic_record_t {
public:
    using basic_record_t::basic_record_t;
};

/// Stored as the type, a 16-bit length and the payload. Map products use it.
class oldrecord_t : public basic_record_t {
public:
    using basic_record_t::basic_record_t;
};

/// The record comes back ready to be read, with the stream's code page. A stream that ends before the record
/// fails; one that ends inside it, past its first field, is bad too.
istream& ReadRecord(istream& stream, record_t& record);
istream& ReadOldRecord(istream& stream, oldrecord_t& record);

ostream& WriteRecord(ostream& stream, const record_t& record);

/// Throws `glo::OutOfRange_t`, having written nothing, for a payload of 64 KiB or more.
ostream& WriteOldRecord(ostream& stream, const oldrecord_t& record);

} // namespace bin
