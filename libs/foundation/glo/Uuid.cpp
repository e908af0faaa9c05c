/*
 * Draws each UUID from a generator of the calling thread, so calls share no state.
 */
#include "glo/Uuid.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace glo {

std::string NewUuidText()
{
    thread_local boost::uuids::random_generator_mt19937 generate;
    return boost::uuids::to_string(generate());
}

} // namespace glo
