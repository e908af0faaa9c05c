/*
 * Plays the device end of a packet protocol over USB-style sockets or a pseudo-terminal, with one
 * serving thread for a unit. RunUsb and RunSerial cut whole packets out of their streams and pass
 * them to HandlePacket, which records them and picks the replies under mutex_. The replies go out
 * after the lock is released, through SendUsb or SendSerial. While the serial sender waits for
 * acknowledgements it reads the line itself and parks other frames in deferred_. Test threads
 * share the stores and logs through the same mutex, and changed_ wakes their waits.
 */
#include "simunit/Unit.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace simunit {

namespace {

// Dle marks the start and the end of a serial frame, so a byte of this value inside a frame is
// sent twice.
constexpr std::uint8_t Dle = 0x10;
constexpr std::uint8_t Etx = 0x03;
constexpr std::uint16_t Ack = 6;
constexpr std::uint16_t Nak = 21;
constexpr std::uint16_t Command = 10;
constexpr std::uint16_t TransferComplete = 12;
constexpr std::uint16_t Records = 27;
constexpr std::uint16_t UnitIdReply = 38;
constexpr std::uint16_t BaudRequest = 48;
constexpr std::uint16_t BaudAccept = 49;
constexpr std::uint16_t SegmentStart = 123;
constexpr std::uint16_t Segment = 124;
constexpr std::uint16_t SegmentAccepted = 125;
constexpr std::uint16_t ProtocolArray = 253;
constexpr std::uint16_t ProductRequest = 254;
constexpr std::uint16_t ProductData = 255;
constexpr std::uint16_t UnitNameReply = 525;
constexpr std::uint16_t UnitNameRequest = 526;
constexpr std::uint16_t CommandUnitId = 14;
constexpr std::uint16_t CommandPowerOff = 8;

// The id lies at offset 4 and the data size at offset 8 of these twelve bytes.
constexpr std::size_t UsbHeader = 12;
constexpr std::size_t UsbPiece = 4096;
// With nothing coming in, a block that stays unacknowledged holds the serial thread for three
// waits of one second.
constexpr int AckWaitMs = 1000;
constexpr int SendTries = 3;

// Low byte first: C2 01 reads as 450. There is no bounds check, so the caller makes sure that two
// bytes lie at the offset.
std::uint16_t U16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Each byte is widened before the shift, so a high top byte does not land in the sign bit of an
// int. The caller makes sure that four bytes are there.
std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

std::vector<std::uint8_t> UsbPacket(std::uint8_t type, std::uint16_t id, const std::vector<std::uint8_t>& data)
{
    Bytes_t packet;
    packet.U8(type).U8(0).U8(0).U8(0).U16(id).U16(0).U32(static_cast<std::uint32_t>(data.size())).Raw(data);
    return packet.bytes;
}

// The tag and the payload go out in one sendmsg call, as the reader drops the first byte of each
// message it receives. A count of zero sends the tag alone, which stands for an empty transfer. A
// closed peer gives an error here instead of SIGPIPE, and the message is then dropped.
void SendMessage(int socket, const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t tag = 'D';
    std::array<iovec, 2> parts{iovec{&tag, 1}, iovec{const_cast<std::uint8_t*>(bytes), count}};
    msghdr message{};
    message.msg_iov = parts.data();
    message.msg_iovlen = count > 0 ? 2 : 1;
    while (::sendmsg(socket, &message, MSG_NOSIGNAL) < 0) {
        if (errno != EINTR)
            return;
    }
}

// A write may take only part of the bytes, so the loop goes on from where it stopped. A full line
// is polled for up to 10 ms at a time, and other errors give up the rest.
void WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                pollfd fd1{fd, POLLOUT, 0};
                ::poll(&fd1, 1, 10);
                continue;
            }
            return;
        }
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace

Bytes_t& Bytes_t::U8(std::uint8_t value)
{
    bytes.push_back(value);
    return *this;
}

// Low byte first, so 450 is appended as C2 01. The wider helpers build on this order.
Bytes_t& Bytes_t::U16(std::uint16_t value)
{
    return U8(value & 0xFF).U8(value >> 8);
}

Bytes_t& Bytes_t::U32(std::uint32_t value)
{
    return U16(value & 0xFFFF).U16(value >> 16);
}

Bytes_t& Bytes_t::F32(float value)
{
    return U32(std::bit_cast<std::uint32_t>(value));
}

// The low half goes first, so 1.0 becomes six zero bytes, then F0 3F.
Bytes_t& Bytes_t::F64(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
}

Bytes_t& Bytes_t::Text(std::string_view text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    return U8(0);
}

// A text that fills the field has no closing zero: "ABCDE" in 4 bytes gives ABCD, while "AB" gives
// A, B, 0, 0.
Bytes_t& Bytes_t::Field(std::string_view text, std::size_t size)
{
    for (std::size_t index = 0; index < size; ++index)
        U8(index < text.size() ? static_cast<std::uint8_t>(text[index]) : 0);
    return *this;
}

// The argument must not be this object's own vector, since insert does not allow a range from the
// container it grows.
Bytes_t& Bytes_t::Raw(const std::vector<std::uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

Unit_t::Unit_t(Config_t config) : config_(std::move(config))
{
    // The serving threads poll the read end next to their data, so one write can wake them from a
    // wait without a time limit.
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    stopRead_ = pipe[0];
    stopWrite_ = pipe[1];
}

// The order matters: wake the thread, join it, then close. The byte is never read out of the pipe,
// so each later poll sees it too, and a send that is deep in its acknowledgement waits also runs
// out quickly.
Unit_t::~Unit_t()
{
    const char byte = 1;
    [[maybe_unused]] const auto wrote = ::write(stopWrite_, &byte, 1);
    if (thread_.joinable())
        thread_.join();
    // Closing comes after the join, because the thread would otherwise poll descriptors that are
    // closed or already reused for something else.
    for (int fd : {stopRead_, stopWrite_, interruptSocket_, bulkSocket_, master_, slave_}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// A second call for the same command replaces the list. Replies already picked from the old one
// stay valid, as they share its ownership.
void Unit_t::Store(std::uint16_t command, std::vector<Record_t> records, std::optional<std::uint16_t> count)
{
    const std::lock_guard lock{mutex_};
    // The size is read before the next line moves the records away. The default count holds for
    // lists of up to 65535 records.
    const auto announced = count.value_or(static_cast<std::uint16_t>(records.size()));
    stores_[command] = {std::make_shared<const std::vector<Record_t>>(std::move(records)), announced};
}

// Answers are looked up before the built-in handling, so one stored for an id replaces what the
// unit would do with that packet, including the collecting of a transfer.
void Unit_t::Answer(std::uint16_t packetId, std::vector<Record_t> replies)
{
    const std::lock_guard lock{mutex_};
    answers_[packetId] = std::make_shared<const std::vector<Record_t>>(std::move(replies));
}

// A reply takes precedence over records stored for the same command. The unit id command is
// answered before either is looked up.
void Unit_t::Reply(std::uint16_t command, std::vector<Record_t> replies)
{
    const std::lock_guard lock{mutex_};
    commandReplies_[command] = std::make_shared<const std::vector<Record_t>>(std::move(replies));
}

std::vector<Batch_t> Unit_t::GetReceived() const
{
    const std::lock_guard lock{mutex_};
    return received_;
}

// Only closed transfers count; one still open in incoming_ does not. The predicate is tested
// before the first wait, so transfers that came earlier return at once.
bool Unit_t::WaitForReceived(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock{mutex_};
    return changed_.wait_for(lock, std::chrono::milliseconds{timeoutMs}, [&] { return received_.size() >= count; });
}

std::vector<Record_t> Unit_t::GetPackets() const
{
    const std::lock_guard lock{mutex_};
    return packets_;
}

// The log of packets is never cleared, so a packet of this id from before the call satisfies the
// wait too.
bool Unit_t::WaitForPacket(std::uint16_t id, int timeoutMs) const
{
    std::unique_lock lock{mutex_};
    return changed_.wait_for(lock, std::chrono::milliseconds{timeoutMs},
                             [&] { return std::ranges::find(packets_, id, &Record_t::id) != packets_.end(); });
}

// Runs on the serving thread and only collects replies; the caller sends them once the lock is
// gone, so a slow host does not block the test's calls. A woken waiter gets the mutex only after
// this returns, and so sees the packet fully handled.
void Unit_t::HandlePacket(const Record_t& packet, Replies_t& replies)
{
    const auto add = [&](Record_t reply) { replies.push_back(std::make_shared<const Record_t>(std::move(reply))); };
    // Each shares the list that holds it: no record is copied.
    const auto addAll = [&](const Records_t& records) {
        // The pointer aims at one record but owns the whole list, so a Store from a test thread
        // cannot free records that are still being sent.
        for (const auto& record : *records)
            replies.emplace_back(records, &record);
    };
    const std::lock_guard lock{mutex_};
    packets_.push_back(packet);
    changed_.notify_all();
    // This comes before the switch, which makes a test's answer win over the built-in one.
    if (const auto answer = answers_.find(packet.id); answer != answers_.end()) {
        addAll(answer->second);
        return;
    }
    switch (packet.id) {
    case ProductRequest: {
        Bytes_t data;
        data.U16(config_.productId).U16(static_cast<std::uint16_t>(config_.softwareVersion));
        for (const auto& text : config_.descriptions)
            data.Text(text);
        add({ProductData, data});
        if (config_.protocols) {
            Bytes_t array;
            for (const auto& entry : *config_.protocols)
                array.U8(static_cast<std::uint8_t>(entry.tag)).U16(entry.number);
            add({ProtocolArray, array});
        }
        return;
    }
    case UnitNameRequest:
        if (!config_.unitName.empty())
            add({UnitNameReply, Bytes_t{}.Text(config_.unitName)});
        return;
    case BaudRequest:
        add({BaudAccept, packet.data});
        return;
    // Opens a batch with the announced count. A second records packet drops a batch that was not
    // closed, and one with less than two data bytes is ignored.
    case Records:
        if (packet.data.size() >= 2)
            incoming_ = Batch_t{U16At(packet.data, 0), {}, 0};
        return;
    // Without an open batch this changes nothing beyond the packet log. Otherwise the batch moves
    // to received_, and incoming_ is reset so that later packets are not added to it.
    case TransferComplete:
        if (incoming_ && packet.data.size() >= 2) {
            incoming_->completeCommand = U16At(packet.data, 0);
            received_.push_back(std::move(*incoming_));
            incoming_.reset();
            changed_.notify_all();
        }
        return;
    // The first two data bytes name the command. The unit id comes first, then a reply of its own,
    // then a store; a command found in none of them gets no answer.
    case Command: {
        if (packet.data.size() < 2)
            return;
        const auto command = U16At(packet.data, 0);
        if (command == CommandUnitId) {
            add({UnitIdReply, Bytes_t{}.U32(config_.unitId)});
            return;
        }
        if (const auto reply = commandReplies_.find(command); reply != commandReplies_.end()) {
            addAll(reply->second);
            return;
        }
        const auto store = stores_.find(command);
        if (store == stores_.end())
            return;
        // Three records stored for command 450 make five replies: the count 3, the three records,
        // and a transfer-complete packet with 450.
        add({Records, Bytes_t{}.U16(store->second.second)});
        addAll(store->second.first);
        add({TransferComplete, Bytes_t{}.U16(command)});
        return;
    }
    // Other ids are records of the open transfer, in the order they come. Outside a transfer they
    // are only logged.
    default:
        if (incoming_)
            incoming_->records.push_back(packet);
        return;
    }
}

// USB

void Unit_t::ServeUsb(int interruptSocket, int bulkSocket)
{
    // The sockets are set before the thread starts, so it can read them without the lock. A unit
    // is served once: assigning a new thread over one not yet joined would end the program.
    interruptSocket_ = interruptSocket;
    bulkSocket_ = bulkSocket;
    thread_ = std::thread{[this] { RunUsb(); }};
}

// Messages need not match packets, so the bytes gather in pending until a whole packet is there.
// The thread ends on the stop pipe, a closed socket or an error.
void Unit_t::RunUsb()
{
    std::vector<std::uint8_t> pending;
    // One tag byte and up to 1 MiB of payload for each message.
    std::vector<std::uint8_t> message(1 + (1 << 20));
    for (;;) {
        std::array<pollfd, 2> fds{pollfd{bulkSocket_, POLLIN, 0}, pollfd{stopRead_, POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        const ssize_t got = ::recv(bulkSocket_, message.data(), message.size(), 0);
        if (got <= 0)
            return;
        // The tag byte is left out, so an empty transfer adds nothing.
        pending.insert(pending.end(), message.begin() + 1, message.begin() + got);
        // The second test runs only when a full header is there, as the size is read from it. A
        // packet with two data bytes needs 14 in all; with 10 there, the loop waits for more.
        while (pending.size() >= UsbHeader && pending.size() >= UsbHeader + U32At(pending, 8)) {
            const std::size_t size = U32At(pending, 8);
            const std::uint8_t type = pending[0];
            const std::uint16_t id = U16At(pending, 4);
            Record_t packet{id, {pending.begin() + UsbHeader, pending.begin() + UsbHeader + size}};
            // The size, type, id and data are taken out before this, since the erase moves the
            // next packet to the front.
            pending.erase(pending.begin(), pending.begin() + UsbHeader + size);
            // A silent unit still drains the socket, but neither logs nor answers what it reads.
            if (silent_)
                continue;
            // Packets of type 0 are answered here on the interrupt socket and stay out of the
            // packet log. Only type 20 reaches HandlePacket.
            if (type == 0 && id == 5 && config_.startsSession) {
                const auto reply = UsbPacket(0, 6, Bytes_t{}.U32(config_.unitId));
                SendMessage(interruptSocket_, reply.data(), reply.size());
            } else if (type == 0 && id == 16 && config_.packetLimit != 0) {
                const auto reply = UsbPacket(0, 17, Bytes_t{}.U32(config_.packetLimit));
                SendMessage(interruptSocket_, reply.data(), reply.size());
            } else if (type == 20) {
                Replies_t replies;
                HandlePacket(packet, replies);
                SendUsb(replies);
            }
        }
    }
}

// The interrupt socket announces that data is waiting, then the replies follow on the bulk socket,
// and an empty transfer closes the whole run. Without replies nothing is announced.
void Unit_t::SendUsb(const Replies_t& replies)
{
    if (replies.empty())
        return;
    const auto announce = UsbPacket(0, 2, {});
    SendMessage(interruptSocket_, announce.data(), announce.size());
    for (const auto& shared : replies) {
        const Record_t& reply = *shared;
        const std::size_t total = UsbHeader + reply.data.size();
        if (total <= UsbPiece) {
            // Header and data go from where they lie, in one transfer.
            std::array<std::uint8_t, UsbHeader> head{
                20, 0, 0, 0, static_cast<std::uint8_t>(reply.id), static_cast<std::uint8_t>(reply.id >> 8)};
            // The data is at most 4084 bytes here, so two size bytes are enough and the upper two
            // stay zero from the initializer.
            head[8] = static_cast<std::uint8_t>(reply.data.size());
            head[9] = static_cast<std::uint8_t>(reply.data.size() >> 8);
            std::uint8_t tag = 'D';
            std::array<iovec, 3> parts{iovec{&tag, 1}, iovec{head.data(), head.size()},
                                       iovec{const_cast<std::uint8_t*>(reply.data.data()), reply.data.size()}};
            msghdr message{};
            message.msg_iov = parts.data();
            message.msg_iovlen = reply.data.empty() ? 2 : 3;
            while (::sendmsg(bulkSocket_, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
            }
        } else {
            const auto packet = UsbPacket(20, reply.id, reply.data);
            // With 5000 data bytes the packet has 5012, sent as pieces of 4096 and 916.
            for (std::size_t at = 0; at < packet.size(); at += UsbPiece)
                SendMessage(bulkSocket_, packet.data() + at, std::min(UsbPiece, packet.size() - at));
        }
        // A packet of an exact multiple of the piece size has no short last piece, so an empty
        // transfer marks its end. This happens with 4084 data bytes, for example.
        if (total % UsbPiece == 0)
            SendMessage(bulkSocket_, nullptr, 0);
    }
    SendMessage(bulkSocket_, nullptr, 0);
}

// Serial

std::string Unit_t::ServeSerial()
{
    // If a step fails, master_ keeps what was opened and the destructor closes it.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    std::string path = ::ptsname(master_);
    // Held open so that the master side never reads the end of the line, and raw so that nothing is echoed
    // before the host sets the line up.
    slave_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    ::tcgetattr(slave_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
    // Started last, once both ends are open and the line is raw.
    thread_ = std::thread{[this] { RunSerial(); }};
    return path;
}

void Unit_t::RunSerial()
{
    for (;;) {
        std::optional<Record_t> frame;
        // Parked frames came before anything still unread, so they go first. Reading first could
        // also block forever while they wait.
        if (!deferred_.empty()) {
            frame = std::move(deferred_.front());
            deferred_.pop_front();
        } else {
            frame = ReadSerialFrame(-1);
        }
        if (!frame)
            return;
        HandleSerialFrame(*frame);
    }
}

// A frame is Dle, id, size, data, checksum, Dle, Etx, where id, size, data and checksum add up to
// zero modulo 256. Id 6 with data 0A 00 sums to 18, so the checksum is EE and the wire carries 10
// 06 02 0A 00 EE 10 03. Id and size have one byte each, so callers keep both within 255.
void Unit_t::WriteSerialFrame(std::uint16_t id, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> wire{Dle};
    std::uint8_t sum = 0;
    const auto put = [&](std::uint8_t byte) {
        sum = static_cast<std::uint8_t>(sum + byte);
        wire.push_back(byte);
        if (byte == Dle)
            wire.push_back(Dle);
    };
    put(static_cast<std::uint8_t>(id));
    put(static_cast<std::uint8_t>(data.size()));
    for (const auto byte : data)
        put(byte);
    const auto checksum = static_cast<std::uint8_t>(-sum);
    // The checksum bypasses put, as it must not change the sum, and so needs its own doubling.
    wire.push_back(checksum);
    if (checksum == Dle)
        wire.push_back(Dle);
    wire.push_back(Dle);
    wire.push_back(Etx);
    WriteAll(master_, wire);
}

// Takes one byte and returns true when a frame ends, with bad set if it is damaged. The states
// are: looking for a start, just after it, inside the block, and after a Dle in the block. They
// live in members, so a frame may be split over several reads.
bool Unit_t::FeedSerial(std::uint8_t byte, Record_t& frame, bool& bad)
{
    switch (state_) {
    case 0:
        if (byte == Dle)
            state_ = 1;
        return false;
    case 1:
        // Neither byte can be an id here: the pair belongs to the inside or the end of a frame
        // that was joined midway.
        if (byte == Dle || byte == Etx) {
            state_ = 0;
            return false;
        }
        block_.assign(1, byte);
        state_ = 2;
        return false;
    case 2:
        if (byte == Dle)
            state_ = 3;
        else
            block_.push_back(byte);
        return false;
    default:
        // A doubled Dle is one data byte. Etx ends the frame, and another byte drops it without a
        // report.
        if (byte == Dle) {
            block_.push_back(Dle);
            state_ = 2;
            return false;
        }
        state_ = 0;
        if (byte != Etx)
            return false;
        std::uint8_t sum = 0;
        for (const auto value : block_)
            sum = static_cast<std::uint8_t>(sum + value);
        // The block holds id, size, data and checksum, so two data bytes make a block of five.
        if (block_.size() < 3 || block_[1] + 3u != block_.size() || sum != 0) {
            bad = true;
            frame.id = block_.empty() ? 0 : block_[0];
            return true;
        }
        frame.id = block_[0];
        frame.data.assign(block_.begin() + 2, block_.end() - 1);
        return true;
    }
}

// Returns the next good frame, or nothing on timeout, stop or a failed read. A negative timeout
// waits without limit. Frames left over from an earlier read come first, which keeps the order of
// the line.
std::optional<Record_t> Unit_t::ReadSerialFrame(int timeoutMs)
{
    if (!pendingFrames_.empty()) {
        Record_t frame = std::move(pendingFrames_.front());
        pendingFrames_.pop_front();
        return frame;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds{timeoutMs};
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // What is left is cut to whole milliseconds, so less than one counts as run out.
            if (left.count() <= 0)
                return std::nullopt;
            wait = static_cast<int>(left.count());
        }
        std::array<pollfd, 2> fds{pollfd{master_, POLLIN, 0}, pollfd{stopRead_, POLLIN, 0}};
        if (::poll(fds.data(), fds.size(), wait) < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (fds[1].revents != 0)
            return std::nullopt;
        if (fds[0].revents == 0)
            continue;
        std::array<std::uint8_t, 512> bytes{};
        const ssize_t got = ::read(master_, bytes.data(), bytes.size());
        if (got <= 0) {
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return std::nullopt;
        }
        // One read can hold several frames. All its bytes are decoded, as they cannot be read
        // again; the first good frame is returned and the others are queued.
        std::optional<Record_t> first;
        for (ssize_t index = 0; index < got; ++index) {
            Record_t frame;
            bool bad = false;
            if (!FeedSerial(bytes[static_cast<std::size_t>(index)], frame, bad))
                continue;
            // A damaged frame is refused with the id byte it carried, and the wait goes on under
            // the same deadline.
            if (bad) {
                if (!silent_)
                    WriteSerialFrame(Nak, {static_cast<std::uint8_t>(frame.id)});
                continue;
            }
            if (!first)
                first = std::move(frame);
            else
                pendingFrames_.push_back(std::move(frame));
        }
        if (first)
            return first;
    }
}

void Unit_t::SendSerial(const Record_t& record)
{
    if (record.id <= 255 && record.data.size() <= 255) {
        SendSerialBlock(record);
        return;
    }
    // In segments: a start with the length and the id, then numbered parts, each let through by the host.
    const std::size_t length = record.data.size();
    // The start block spends 6 of its 255 bytes on length and id, which leaves 249; later parts
    // spend one on their number, which leaves 254. So 600 bytes go as 249, 254 and 97.
    const std::size_t first = std::min<std::size_t>(length, 249);
    Bytes_t start;
    start.U32(static_cast<std::uint32_t>(length)).U16(record.id);
    start.bytes.insert(start.bytes.end(), record.data.begin(),
                       record.data.begin() + static_cast<std::ptrdiff_t>(first));
    SendSerialBlock({SegmentStart, start});
    std::size_t sent = first;
    // A short record with an id above 255 fits in the start block, and then no reply is waited
    // for.
    if (sent < length)
        WaitForSegmentReply();
    for (std::uint8_t number = 0; sent < length; ++number) {
        const std::size_t count = std::min<std::size_t>(length - sent, 254);
        Bytes_t part;
        part.U8(number);
        part.bytes.insert(part.bytes.end(), record.data.begin() + static_cast<std::ptrdiff_t>(sent),
                          record.data.begin() + static_cast<std::ptrdiff_t>(sent + count));
        SendSerialBlock({Segment, part});
        sent += count;
        WaitForSegmentReply();
    }
}

// Returns on a timeout as well, so the sender then carries on with the next part. Acknowledgements
// are skipped, and other frames are parked for RunSerial.
void Unit_t::WaitForSegmentReply()
{
    for (;;) {
        auto frame = ReadSerialFrame(AckWaitMs);
        if (!frame)
            return;
        if (frame->id == SegmentAccepted || frame->id == SegmentAccepted + 1) {
            WriteSerialFrame(Ack, Bytes_t{}.U16(frame->id));
            return;
        }
        if (frame->id != Ack && frame->id != Nak)
            deferred_.push_back(std::move(*frame));
    }
}

// A timeout uses up one try, while a refusal resends at once without counting as one. After the
// last try it returns without an error, and the caller goes on.
void Unit_t::SendSerialBlock(const Record_t& record)
{
    for (int attempt = 0; attempt < SendTries; ++attempt) {
        WriteSerialFrame(record.id, record.data);
        for (;;) {
            auto frame = ReadSerialFrame(AckWaitMs);
            if (!frame)
                break;
            // Only the low byte of the acknowledged id is compared. An acknowledgement for another
            // id is skipped, and the wait starts anew.
            if (frame->id == Ack && !frame->data.empty() && frame->data[0] == static_cast<std::uint8_t>(record.id))
                return;
            if (frame->id == Nak) {
                WriteSerialFrame(record.id, record.data);
                continue;
            }
            if (frame->id != Ack)
                deferred_.push_back(std::move(*frame));
        }
    }
}

void Unit_t::HandleSerialFrame(const Record_t& frame)
{
    // Acknowledgements that reach the main loop are late ones that no send is waiting for.
    if (silent_ || frame.id == Ack || frame.id == Nak)
        return;
    const bool isSegment = frame.id == SegmentStart || frame.id == Segment;
    // Segments are acknowledged at once, before the block that accepts them is sent.
    if (isSegment)
        WriteSerialFrame(Ack, Bytes_t{}.U16(frame.id));

    Record_t packet = frame;
    if (frame.id == SegmentStart && frame.data.size() >= 6) {
        // Bytes still to come: with 600 announced, 249 in the start leave 351, the next 254 leave
        // 97, and the last 97 leave none.
        segmentLeft_ = U32At(frame.data, 0);
        segmentId_ = U16At(frame.data, 4);
        segment_.assign(frame.data.begin() + 6, frame.data.end());
        // The subtraction is capped, because more data than announced would wrap the unsigned
        // count around.
        segmentLeft_ -= std::min<std::uint32_t>(segmentLeft_, static_cast<std::uint32_t>(segment_.size()));
        segmentNumber_ = 0;
        if (segmentLeft_ > 0) {
            SendSerial({SegmentAccepted, Bytes_t{}.U16(SegmentStart).U16(segmentId_).U8(0)});
            return;
        }
        // The start held the whole packet, so it goes on below like an unsegmented one.
        packet = {segmentId_, segment_};
    } else if (frame.id == Segment && !frame.data.empty()) {
        segment_.insert(segment_.end(), frame.data.begin() + 1, frame.data.end());
        segmentLeft_ -= std::min<std::uint32_t>(segmentLeft_, static_cast<std::uint32_t>(frame.data.size() - 1));
        // Echoes the number that the host gave this part.
        const Record_t accepted{SegmentAccepted, Bytes_t{}.U16(Segment).U16(segmentId_).U8(frame.data[0])};
        if (segmentLeft_ > 0) {
            SendSerial(accepted);
            return;
        }
        // The whole packet is kept before the host hears that its last part came.
        Replies_t replies;
        HandlePacket({segmentId_, segment_}, replies);
        SendSerial(accepted);
        for (const auto& reply : replies)
            SendSerial(*reply);
        return;
    }
    // A power-off command is logged here and gets no reply; sent as a plain frame, it gets no
    // acknowledgement either.
    if (packet.id == Command && packet.data.size() >= 2 && U16At(packet.data, 0) == CommandPowerOff) {
        const std::lock_guard lock{mutex_};
        packets_.push_back(packet);
        return;
    }
    // The packet is kept before the host hears that it came, so that a test sees it once the send returns.
    Replies_t replies;
    HandlePacket(packet, replies);
    // Segments were acknowledged above, and a frame with id 69 gets no acknowledgement.
    if (!isSegment && frame.id != 69)
        WriteSerialFrame(Ack, Bytes_t{}.U16(frame.id));
    for (const auto& reply : replies)
        SendSerial(*reply);
}

} // namespace simunit
