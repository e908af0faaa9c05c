#include "ioa/Channel.h"

#include "glo/Exception.h"
#include "ioa/Exception.h"
#include "ioa/ProductInventory.h"
#include "ioa/ProtocolTable.h"
#include "ioa/RegionInfo.h"
#include "thr/CancelRequested.h"

namespace ioa {

namespace {

constexpr Protocol_t T001{'T', 1};
constexpr Protocol_t A010{'A', 10};
constexpr Protocol_t A601{'A', 601};
constexpr std::chrono::milliseconds PauseLength{200};

} // namespace

Channel_t::Channel_t(iol::Link_t& link, iol::Timeout_t protocolArrayTimeout) : link_(link)
{
    link_.SendPacket(iol::Packet_t{ProductRequestId});
    link_.GetPacket(productData_);
    try {
        link_.GetPacket(protocols_, protocolArrayTimeout);
    } catch (const glo::Timeout_t&) {
        protocols_ = Protocols_t{};
    }
    if (!protocols_.IsEmpty())
        AddTableProtocols(productData_, protocols_);
    else
        SetTableProtocols(productData_, protocols_);
    if (protocols_.IsEmpty())
        throw InvalidProtocolInformation_t{L"Unit " + std::to_wstring(productData_.productId) + L", software version " +
                                           std::to_wstring(productData_.softwareVersion) +
                                           L", names no protocols and no table knows them"};
    link_.AllowLargeFrames(protocols_.Contains(T001));
    link_.SendPacket(DataRqst_t{});
}

TimeData_t Channel_t::GetTime()
{
    SendCommand(commands::TransferTime);
    TimeData_t time;
    link_.GetPacket(time);
    return time;
}

std::uint32_t Channel_t::GetUnitId()
{
    SendCommand(commands::TransferUnitId);
    UnitIdPacket_t reply;
    link_.GetPacket(reply);
    return reply.unitId;
}

void Channel_t::GetRegionInfo(ZmapRgnInfo_t& info)
{
    SendCommand(commands::TransferRegionInfo);
    link_.GetPacket(info);
}

void Channel_t::GetProductInventory(ProductInventory_t& inventory)
{
    SendCommand(commands::TransferProductInventory);
    link_.GetPacket(inventory);
}

void Channel_t::RequestInitFixData(InitFixData_t& data)
{
    SendCommand(commands::RequestInitFixData);
    link_.GetPacket(data);
}

std::uint32_t Channel_t::GetDeviceDisconnectTimeout()
{
    SendCommand(commands::TransferDisconnectTimeout);
    DeviceDisconnectTimeout_t reply;
    link_.GetPacket(reply);
    return reply.timeout;
}

std::wstring Channel_t::GetUnitName()
{
    link_.SendPacket(iol::Packet_t{UnitNameRequestId});
    UnitNamePacket_t reply;
    link_.GetPacket(reply);
    return reply.name;
}

void Channel_t::SetUnitName(const std::wstring& name)
{
    link_.SendPacket(UnitNamePacket_t{name});
}

std::wstring Channel_t::GetDisplayName(std::wstring_view suffix)
{
    if (protocols_.Contains(A601)) {
        try {
            if (auto name = GetUnitName(); !name.empty())
                return name;
        } catch (const glo::Exception_t&) {
            // A unit that cannot say its name is shown by its description. Every failure of the exchange, a cancel
            // included, is of the program's own kinds; anything else is no answer of the unit's and goes on.
        }
    }
    std::wstring name = productData_.GetDescription();
    if (!suffix.empty())
        name.append(L" (").append(suffix).append(L")");
    return name;
}

void Channel_t::SendCommand(std::uint16_t command)
{
    link_.SendPacket(CommandPacket_t{command});
}

std::uint16_t Channel_t::ReceiveRecordCount()
{
    RecordsPacket_t records;
    link_.GetPacket(records);
    return records.GetValue();
}

void Channel_t::SendTransferComplete(std::uint16_t command)
{
    link_.SendPacket(TransferCompletePacket_t{command});
}

void Channel_t::ReceiveTransferComplete(std::uint16_t command)
{
    TransferCompletePacket_t complete;
    link_.GetPacket(complete);
    if (complete.GetValue() != command)
        throw Exception_t{L"The unit ended a transfer of command " + std::to_wstring(complete.GetValue()) +
                          L", expected command " + std::to_wstring(command)};
}

void Channel_t::AbortTransfer()
{
    link_.GetCancel().Reset();
    SendCommand(commands::AbortTransfer);
}

void Channel_t::RequireCommandProtocol() const
{
    if (!protocols_.Contains(A010))
        throw Exception_t{L"The unit does not speak the command protocol " + A010.ToString()};
}

void Channel_t::Pause()
{
    thr::Delay(PauseLength, link_.GetCancel());
}

} // namespace ioa
