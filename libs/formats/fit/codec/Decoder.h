#pragma once

#include "fit/Message.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace fit {

/// The messages of a file that the profile knows, in file order. A damaged, cut or foreign file, and one without
/// any such message, sets `hasErrors` and gives what was read up to there; the flag is never cleared. No bytes at
/// all are no error.
std::vector<Message_t> DecodeFile(glo::ByteView_t bytes, bool& hasErrors);

enum class DecodeStatus_t {
    NeedMoreData,
    MessageReady,
    Failed,
    Finished,
    UnsupportedProtocol,
};

/// Decodes one file a byte at a time, so the file may arrive in pieces of any size. It never allocates. Each decoder
/// holds its own state, the definitions of the sixteen local types with it, so files decode side by side on any thread
/// and a file's data records never use a definition that an earlier file left behind: a record of a local type that
/// its file has not defined is a fault.
class DecoderState_t {
public:
    /// What the bytes are: a whole file, or its records alone, which have no length to end them and no CRC to check,
    /// so that they never finish.
    enum class Framing_t { File, RecordsOnly };

    explicit DecoderState_t(Framing_t framing = Framing_t::File);

    /// Takes bytes until there is something to tell. After MessageReady, pass the same piece again; after
    /// NeedMoreData, the next one. Every other status ends the file.
    DecodeStatus_t DecodeBytes(glo::ByteView_t piece);

    /// These two describe the message that MessageReady announced, until the next call of DecodeBytes.
    MessageNumber_t GetDecodedMessageNumber() const;
    glo::ByteView_t GetDecodedMessageData() const;

private:
    static constexpr std::size_t LocalTypeCount = 16;
    static constexpr std::size_t MaxMessageFields = 29;
    static constexpr std::size_t MaxMessageSize = MessageBytes_t::Capacity;
    /// Where a timestamp is assembled that has no place in the message but still moves the running time.
    static constexpr std::uint8_t SpareTimestampOffset = MaxMessageSize;
    using Buffer_t = std::array<std::uint8_t, MaxMessageSize + sizeof(std::uint32_t)>;
    /// The architecture, the message number, the field count and the fields of a definition of up to 64 fields.
    static constexpr std::size_t MaxKeptDefinitionSize = 4 + 3 * 64;
    static_assert(MaxKeptDefinitionSize <= UINT8_MAX, "its size is kept in a byte");

    enum class Expecting_t {
        FileHeader,
        RecordHeader,
        DefinitionReserved,
        DefinitionArchitecture,
        DefinitionNumberFirst,
        DefinitionNumberSecond,
        DefinitionFieldCount,
        FieldNumber,
        FieldSize,
        FieldBaseType,
        DataBytes,
    };

    /// A run of bytes to copy from each data record into the buffer.
    struct RetainedField_t {
        std::uint32_t recordOffset = 0;
        std::uint8_t bufferOffset = 0;
        std::uint8_t size = 0;
        std::uint8_t reversedElementSize = 0; ///< 0 when the bytes are little-endian already.
        bool isTimestamp = false;

        bool NeedsCompletion() const { return reversedElementSize != 0 || isTimestamp; }
    };

    struct LocalDefinition_t {
        bool isDefined = false;
        bool isBigEndian = false;
        MessageNumber_t number{};
        const MessageDefinition_t* entry = nullptr;
        std::uint32_t recordSize = 0;
        std::uint8_t messageSize = 0;
        std::uint8_t timestampOffset = NoFieldOffset;
        bool hasSpareTimestamp = false;
        std::size_t retainedCount = 0; ///< The spare timestamp included.
        std::array<RetainedField_t, MaxMessageFields + 1> retained{};
        /// The retained fields again, in the same order, where a field that follows the one before it both in the
        /// record and in the message and needs no completion joins it: a record in the order of the layout is then
        /// copied at once.
        std::size_t runCount = 0;
        std::array<RetainedField_t, MaxMessageFields + 1> runs{};
        Buffer_t emptyMessage{};
        /// The bytes of a definition read whole, from its architecture on, which a definition of the same bytes
        /// would only make again; empty for one read a byte at a time, or too long to keep.
        std::uint8_t sourceSize = 0;
        std::array<std::uint8_t, MaxKeptDefinitionSize> source{};

        std::size_t GetMessageFieldCount() const { return retainedCount - (hasSpareTimestamp ? 1 : 0); }
        void Retain(const RetainedField_t& field);
    };

    DecodeStatus_t TakeByte(std::uint8_t byte);
    DecodeStatus_t TakeCrcByte();
    DecodeStatus_t TakeHeaderByte(std::uint8_t byte);
    DecodeStatus_t TakeRecordHeader(std::uint8_t header);
    DecodeStatus_t BeginDataRecord(std::size_t localType);
    DecodeStatus_t BeginCompressedRecord(std::uint8_t header);
    void TakeDefinitionByte(std::uint8_t byte);
    void SetMessageNumber(std::uint8_t secondByte);
    void AddField(BaseType_t type);
    DecodeStatus_t TakeDataByte(std::uint8_t byte);
    std::size_t GetWholeRecordSize(std::size_t available) const;
    std::size_t GetWholeRecordWithHeaderSize(std::uint8_t header, std::size_t available) const;
    std::size_t GetWholeDefinitionSize(glo::ByteView_t available) const;
    void TakeWholeDefinition(glo::ByteView_t record);
    void TakeWholeBytes(glo::ByteView_t bytes);
    DecodeStatus_t TakeDataFields(glo::ByteView_t record);
    void CompleteField(const RetainedField_t& field);

    LocalDefinition_t& GetCurrent() { return definitions_[localType_]; }

    std::array<LocalDefinition_t, LocalTypeCount> definitions_{};
    Buffer_t buffer_{}; ///< The message being assembled; at first, the start of the file header.
    Expecting_t expecting_ = Expecting_t::FileHeader;
    std::size_t readPosition_ = 0;
    bool isLengthTracked_ = true;
    std::uint64_t bytesLeft_ = 0; ///< After the file header: up to the end of the file, its CRC included.
    std::uint16_t crc_ = 0;
    std::uint32_t timestamp_ = 0;

    std::size_t localType_ = 0;
    std::uint32_t byteCount_ = 0; ///< Taken so far of the file header or the data record.
    std::size_t fieldIndex_ = 0;
    std::size_t fieldCount_ = 0;
    std::uint8_t firstNumberByte_ = 0;
    std::uint8_t fieldNumber_ = 0;
    std::uint8_t fieldSize_ = 0;
};

} // namespace fit
