#pragma once

#include "zdx/Direction.h"
#include "zdx/Transfer.h"

namespace zgb {
class Database_t;
}

namespace zdx {

/// Begins a transfer and ends it on every way out; a failure of the end is passed over.
class MSTORTransferScope_t {
public:
    MSTORTransferScope_t(MSTORTransferIntf_t& transfer, const VelmorDeviceFileIntf_t& description,
                         Direction_t direction)
        : transfer_(transfer)
    {
        transfer_.BeginTransfer(description, direction);
    }
    ~MSTORTransferScope_t()
    {
        try {
            transfer_.EndTransfer();
        } catch (...) {
            // Nothing may escape a destructor; a failure to end the transfer is passed over.
        }
    }
    MSTORTransferScope_t(const MSTORTransferScope_t&) = delete;
    MSTORTransferScope_t& operator=(const MSTORTransferScope_t&) = delete;

private:
    MSTORTransferIntf_t& transfer_;
};

/// A new, empty store for what a unit gives, with the names that the waypoint settings ask for.
zgb::Database_t* MakeReceiveStore();

} // namespace zdx
