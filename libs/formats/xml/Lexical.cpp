/*
 * Asks Xerces datatype validators whether text is a valid value, turning a thrown XMLException
 * into false.
 */
#include "xml/Lexical.h"

#include "xml/Platform.h"

#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/datatype/DateTimeDatatypeValidator.hpp>
#include <xercesc/validators/datatype/DoubleDatatypeValidator.hpp>
#include <xercesc/validators/datatype/InvalidDatatypeFacetException.hpp>
#include <xercesc/validators/datatype/InvalidDatatypeValueException.hpp>

#include <string>

namespace xml {
namespace {

/// The parser's own validators, one of each kind for each thread.
bool Accepts(xercesc::DatatypeValidator& validator, std::u16string_view collapsed)
{
    // The validator takes a null-terminated string, which a view does not promise; the per-thread
    // copy can reuse its buffer between calls.
    thread_local std::u16string text;
    text = collapsed;
    try {
        validator.validate(text.c_str());
        return true;
    } catch (const xercesc::XMLException&) {
        return false;
    }
}

} // namespace

bool IsDoubleText(std::u16string_view collapsed)
{
    // Comes before the validator, which is constructed on the thread's first call and needs the
    // library started.
    EnsurePlatform();
    thread_local xercesc::DoubleDatatypeValidator validator;
    return Accepts(validator, collapsed);
}

bool IsDateTimeText(std::u16string_view collapsed)
{
    EnsurePlatform();
    thread_local xercesc::DateTimeDatatypeValidator validator;
    return Accepts(validator, collapsed);
}

} // namespace xml
