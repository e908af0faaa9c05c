#include "zdx/SerialSearchSettings.h"

namespace zdx {

namespace {

/// Whether the flag is stored as a number that is neither false nor true. It reads as true, as any number but 0 does.
bool IsStoredAsAnotherNumber(const win::ConstRegValue_t<bool>& flag)
{
    const glo::Optional_t<win::RegData_t> stored = flag.GetKey().FindValue(flag.GetName());
    return stored && stored->type == win::RegType_t::Binary && stored->bytes.size() == 1 && stored->bytes[0] > 1;
}

} // namespace

SerialSearchSettings_t::SerialSearchSettings_t(const win::RegKey_t& key)
    : win::RegKey_t(key),
      serialPort_(*this, L"SerialPort", std::wstring{L"Automatic"}),
      doSerial_(*this, L"DoSerial", true),
      doAutoSerial_(*this, L"DoAutoSerial", true)
{
    for (win::RegValue_t<bool>* flag : {&doAutoSerial_, &doSerial_})
        if (IsStoredAsAnotherNumber(*flag))
            flag->Reset();
}

const SerialSearchSettings_t& GetSerialSearchSettings()
{
    // Built once, under the lock that the language keeps for a local static.
    static const SerialSearchSettings_t settings{win::ApplicationSettingsKey()};
    return settings;
}

} // namespace zdx
