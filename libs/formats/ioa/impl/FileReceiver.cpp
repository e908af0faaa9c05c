#include "ioa/Channel.h"

#include "glo/Exception.h"
#include "glo/bin/fstream.h"
#include "glo/win/StopWatch.h"
#include "ioa/FileTransfer.h"

#include <array>

namespace ioa {

namespace {

/// The largest file that a unit is let to send, so that a unit that never ends cannot fill the disk.
constexpr std::uint64_t MaxFileSize = 256ull * 1024 * 1024;
constexpr std::uint8_t NoSequence = 255;

} // namespace

/// One fetch of a file; it lives for that fetch and holds only the channel's link.
class ZftpReceiver_t {
public:
    explicit ZftpReceiver_t(iol::Link_t& link) : link_(&link) {}

    void ReceiveFile(const ZftpRequest_t::FileSpec_t& file, std::wstring_view localPath);

private:
    void ReceiveData(bin::ofstream& out, std::uint64_t count, std::wstring_view localPath);

    iol::Link_t* link_;
};

void ZftpReceiver_t::ReceiveFile(const ZftpRequest_t::FileSpec_t& file, std::wstring_view localPath)
{
    bin::ofstream out;
    out.Open(localPath);
    if (!out.IsOpen() || !out)
        throw ZftpLocalFileError_t{localPath};

    link_->SendPacket(ZftpRequest_t{file});
    FileTransferReplyPacket_t count;
    ZftpError_t error;
    std::array<iol::Packet_t*, 2> replies{&count, &error};
    if (link_->GetPacket(replies, link_->defaultTimeout) == 1)
        throw ZftpTransferError_t{error.code, error.text};

    ReceiveData(out, count.GetValue(), localPath);
    // A file that the disk could not take whole is not reported as received.
    if (!out.Close())
        throw ZftpLocalFileError_t{localPath};
}

void ZftpReceiver_t::ReceiveData(bin::ofstream& out, std::uint64_t count, std::wstring_view localPath)
{
    std::uint8_t last = NoSequence;
    std::uint64_t written = 0;
    std::uint64_t packets = 0;
    // Frames of other kinds are passed over, but not for longer than one wait for a piece: a unit that kept
    // sending them would otherwise hold the transfer for ever, as each of them restarts the link's wait.
    win::StopWatch_t sincePiece;
    for (;;) {
        if (link_->defaultTimeout != iol::NoTimeout && sincePiece.GetElapsed() > link_->defaultTimeout)
            throw glo::Timeout_t{};
        const iol::Frame_t frame = link_->ReceiveFrame(link_->defaultTimeout);
        if (frame.GetId() == ZftpError_t::Id) {
            ZftpError_t failure;
            failure.Decode(frame);
            throw ZftpTransferError_t{failure.code, failure.text};
        }
        if (frame.GetId() != ZftpData_t::Id)
            continue;
        ZftpData_t data;
        data.Decode(frame);
        sincePiece.Start();
        if (data.sequence == last)
            continue;
        written += data.data.size();
        if (written > MaxFileSize)
            throw ZftpInternalError_t{L"The file from the unit passes " + std::to_wstring(MaxFileSize) +
                                      L" bytes after piece " + std::to_wstring(packets + 1) + L": " +
                                      std::wstring{localPath}};
        out.Write(data.data);
        // A piece that the disk refused would leave a hole in the file.
        if (!out)
            throw ZftpLocalFileError_t{localPath};
        ++packets;
        if (data.data.size() < ZftpData_t::FullSize || packets == count)
            break;
        last = data.sequence;
    }
}

void Channel_t::ReceiveFile(const ZftpRequest_t::FileSpec_t& file, std::wstring_view localPath)
{
    ZftpReceiver_t{link_}.ReceiveFile(file, localPath);
}

} // namespace ioa
