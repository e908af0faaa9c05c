#pragma once

#include "ioa/FileTransfer.h"
#include "ioa/Packets.h"
#include "ioa/Phase.h"
#include "ioa/ProductData.h"
#include "ioa/Protocols.h"
#include "iol/Link.h"

#include <cstdint>
#include <string>

namespace bin {
class istream;
}

namespace thr {
template <class Phase>
class PhasedProgress_t;
}

namespace ioa {

class ProductInventory_t;
class ZmapRgnInfo_t;

/// The application layer over one link: it identifies the unit when it is made, and asks the small questions.
/// The link must outlive the channel. One thread uses a channel at a time.
///
/// Every request waits for its reply with the link's default time-out and raises `glo::Timeout_t` without one.
class Channel_t {
public:
    /// How long a unit may take to send its protocol array before the built-in tables stand in.
    static constexpr iol::Timeout_t ProtocolArrayTimeout = 1000;

    /// Asks for the product data and the protocol array. Raises what the link raises (`glo::Timeout_t` when the
    /// unit does not answer), `iol::BadFrame_t` for a reply it cannot read, and `InvalidProtocolInformation_t`
    /// when no protocol is known for the unit.
    /// `protocolArrayTimeout` is for tests, which need not wait as long as a unit may take.
    explicit Channel_t(iol::Link_t& link, iol::Timeout_t protocolArrayTimeout = ProtocolArrayTimeout);
    Channel_t(const Channel_t&) = delete;
    Channel_t& operator=(const Channel_t&) = delete;
    virtual ~Channel_t() = default;

    iol::Link_t& GetLink() const { return link_; }
    const ProductData_t& GetProductData() const { return productData_; }
    const Protocols_t& GetProtocols() const { return protocols_; }

    TimeData_t GetTime();
    std::uint32_t GetUnitId();
    void GetRegionInfo(ZmapRgnInfo_t& info);
    void GetProductInventory(ProductInventory_t& inventory);
    void RequestInitFixData(InitFixData_t& data);
    std::uint32_t GetDeviceDisconnectTimeout();
    /// The name the owner gave the unit.
    std::wstring GetUnitName();
    /// Gives the unit a new name; the unit does not answer.
    void SetUnitName(const std::wstring& name);

    /// The unit's own name when it has one (A601), else its description and, unless empty, " (suffix)".
    std::wstring GetDisplayName(std::wstring_view suffix);

    void SendCommand(std::uint16_t command);
    /// Waits for the count of data packets that a transfer announces.
    std::uint16_t ReceiveRecordCount();
    void SendTransferComplete(std::uint16_t command);
    /// Raises `Exception_t` when the transfer that ends is not that of the command.
    void ReceiveTransferComplete(std::uint16_t command);
    /// Clears the cancel request and asks the unit to stop what it is sending.
    void AbortTransfer();
    /// Raises `Exception_t` unless the unit takes commands (A010).
    void RequireCommandProtocol() const;

    /// Fetches a file of the unit into a local file, which keeps what came when it fails. Raises
    /// `ZftpLocalFileError_t` when the local file cannot be written, `ZftpTransferError_t` when the unit reports
    /// an error, and what the link raises.
    void ReceiveFile(const ZftpRequest_t::FileSpec_t& file, std::wstring_view localPath);

    /// Uploads `size` bytes of the stream as one map region. A cancel, a refusal or an abort by the unit, and a
    /// stream that fails or ends early close the region first; then `glo::Terminate_t` or `iol::Abort_t` (reason
    /// 0 for the stream, 1 for the unit's abort, 2 for its refusal) is raised.
    void SendRegion(std::int16_t region, std::uint32_t size, bin::istream& stream,
                    thr::PhasedProgress_t<Phase_t>& progress);

    /// A pause of 200 ms between two transfers; raises `glo::Terminate_t` on a cancel request.
    void Pause();

protected:
    iol::Link_t& link_;

private:
    ProductData_t productData_;
    Protocols_t protocols_;
};

} // namespace ioa
