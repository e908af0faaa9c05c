/*
 * Holds the one LocationPages object, built on first call.
 */
#include "zdx_handheld/LocationPage.h"

namespace zdx {

LocationPages_t& LocationPages()
{
    static LocationPages_t pages;
    return pages;
}

} // namespace zdx
