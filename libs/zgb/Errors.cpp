/*
 * Builds the messages of the store's exceptions from a given description or from the key's own,
 * and passes on the source location of the throw.
 */
#include "zgb/Errors.h"

#include "zgb/Keys.h"

namespace zgb {

KeyNotFound_t::KeyNotFound_t(std::wstring_view description, std::source_location where)
    : glo::Exception_t(std::wstring{description} + L" does not exist.", where)
{
}

KeyExists_t::KeyExists_t(const Key_t& key, std::source_location where)
    : glo::Exception_t(key.Describe() + L" already exists.", where)
{
}

InvalidRoute_t::InvalidRoute_t(const Key_t& key, std::source_location where)
    : glo::Exception_t(key.Describe() + L" is invalid", where)
{
}

} // namespace zgb
