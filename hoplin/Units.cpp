/*
 * Reduces a unit's protocol array to a set: A100, X5, A100 gives {100}.
 */
#include "hoplin/Units.h"

namespace app {

ProtocolSet_t ApplicationProtocols(const Unit_t& unit)
{
    ProtocolSet_t numbers;
    for (const Protocol_t& protocol : unit.protocols) {
        if (protocol.tag == 'A')
            numbers.insert(protocol.number);
    }
    return numbers;
}

} // namespace app
