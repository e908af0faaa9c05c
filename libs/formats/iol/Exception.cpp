/*
 * Makes the dump of a refused frame the message of the exception, so the error shows the offending
 * bytes.
 */
#include "iol/Exception.h"

#include "iol/Frame.h"

#include <sstream>

namespace iol {

namespace {

std::wstring Describe(const Frame_t& frame)
{
    std::wostringstream text;
    frame.Dump(text);
    return text.str();
}

} // namespace

BadFrame_t::BadFrame_t(const Frame_t& frame, std::source_location location) : Exception_t(Describe(frame), location) {}

} // namespace iol
