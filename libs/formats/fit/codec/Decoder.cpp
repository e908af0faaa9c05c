#include "fit/codec/Decoder.h"

#include "fit/codec/Format.h"
#include "fit/codec/LittleEndian.h"

#include <algorithm>

namespace fit {

namespace {

constexpr std::size_t TimestampSize = sizeof(std::uint32_t);
/// About what a record of a unit takes in a file. Room for a message every so many bytes spares a long recording the
/// copies of a list that grows step by step, and holds about as many bytes as the file.
constexpr std::size_t BytesPerMessage = 32;
constexpr std::uint8_t BigEndianBit = 0x01;

} // namespace

std::vector<Message_t> DecodeFile(glo::ByteView_t bytes, bool& hasErrors)
{
    std::vector<Message_t> messages;
    if (bytes.empty())
        return messages;
    messages.reserve(bytes.size() / BytesPerMessage);

    DecoderState_t decoder;
    DecodeStatus_t status;
    while ((status = decoder.DecodeBytes(bytes)) == DecodeStatus_t::MessageReady)
        messages.emplace_back(decoder.GetDecodedMessageNumber(), decoder.GetDecodedMessageData());

    if (status != DecodeStatus_t::Finished || messages.empty())
        hasErrors = true;
    return messages;
}

DecoderState_t::DecoderState_t(Framing_t framing)
{
    if (framing == Framing_t::RecordsOnly) {
        expecting_ = Expecting_t::RecordHeader;
        isLengthTracked_ = false;
    }
}

DecodeStatus_t DecoderState_t::DecodeBytes(glo::ByteView_t piece)
{
    while (readPosition_ < piece.size()) {
        // A data record that the piece holds whole, its header with it, goes in one step, which spares a long file
        // most of the steps of a byte at a time; so do the fields of one whose header came before. What those steps
        // skip, or whose record is cut by the end of the piece, goes a byte at a time. All give the same messages,
        // statuses and CRC.
        const std::size_t available = piece.size() - readPosition_;
        if (const std::size_t size = GetWholeRecordWithHeaderSize(piece[readPosition_], available)) {
            const glo::ByteView_t record = piece.subspan(readPosition_, size);
            readPosition_ += size;
            TakeWholeBytes(record);
            TakeRecordHeader(record[0]);
            const DecodeStatus_t status = TakeDataFields(record.subspan(1));
            if (status != DecodeStatus_t::NeedMoreData)
                return status;
            continue;
        }
        if (const std::size_t size = GetWholeDefinitionSize(piece.subspan(readPosition_))) {
            const glo::ByteView_t record = piece.subspan(readPosition_, size);
            readPosition_ += size;
            TakeWholeDefinition(record);
            continue;
        }
        if (const std::size_t size = GetWholeRecordSize(available)) {
            const glo::ByteView_t record = piece.subspan(readPosition_, size);
            readPosition_ += size;
            TakeWholeBytes(record);
            const DecodeStatus_t status = TakeDataFields(record);
            if (status != DecodeStatus_t::NeedMoreData)
                return status;
            continue;
        }
        const DecodeStatus_t status = TakeByte(piece[readPosition_++]);
        if (status != DecodeStatus_t::NeedMoreData)
            return status;
    }
    readPosition_ = 0;
    return DecodeStatus_t::NeedMoreData;
}

MessageNumber_t DecoderState_t::GetDecodedMessageNumber() const
{
    return definitions_[localType_].number;
}

glo::ByteView_t DecoderState_t::GetDecodedMessageData() const
{
    return std::span{buffer_}.first(definitions_[localType_].messageSize);
}

DecodeStatus_t DecoderState_t::TakeByte(std::uint8_t byte)
{
    crc_ = Crc16(crc_, byte);
    if (expecting_ == Expecting_t::FileHeader)
        return TakeHeaderByte(byte);
    if (isLengthTracked_ && --bytesLeft_ < CrcSize)
        return TakeCrcByte();
    if (expecting_ == Expecting_t::DataBytes)
        return TakeDataByte(byte);
    if (expecting_ == Expecting_t::RecordHeader)
        return TakeRecordHeader(byte);
    TakeDefinitionByte(byte);
    return DecodeStatus_t::NeedMoreData;
}

DecodeStatus_t DecoderState_t::TakeCrcByte()
{
    if (expecting_ != Expecting_t::RecordHeader)
        return DecodeStatus_t::Failed;
    if (bytesLeft_ > 0)
        return DecodeStatus_t::NeedMoreData;
    return crc_ == 0 ? DecodeStatus_t::Finished : DecodeStatus_t::Failed;
}

DecodeStatus_t DecoderState_t::TakeHeaderByte(std::uint8_t byte)
{
    using namespace file_header;

    if (byteCount_ < MinimumSize)
        buffer_[byteCount_] = byte;
    // A header of any length that holds the data size is read; what follows the data size, the ".FIT" text and a
    // header CRC, only passes through the file's CRC. One too short to hold the data size gives no length to go by.
    if (buffer_[SizeOffset] < ShortestReadableSize)
        return DecodeStatus_t::Failed;
    if (++byteCount_ < buffer_[SizeOffset])
        return DecodeStatus_t::NeedMoreData;

    if ((buffer_[ProtocolVersionOffset] & MajorVersionMask) > ProtocolVersion)
        return DecodeStatus_t::UnsupportedProtocol;
    bytesLeft_ = LoadLittleEndian(std::span{buffer_}.subspan(DataSizeOffset, sizeof(std::uint32_t))) + CrcSize;
    expecting_ = Expecting_t::RecordHeader;
    return DecodeStatus_t::NeedMoreData;
}

DecodeStatus_t DecoderState_t::TakeRecordHeader(std::uint8_t header)
{
    byteCount_ = 0;
    fieldIndex_ = 0;
    if (header & record_header::CompressedTimestamp)
        return BeginCompressedRecord(header);

    const std::size_t localType = header & record_header::LocalTypeMask;
    if (!(header & record_header::Definition))
        return BeginDataRecord(localType);

    localType_ = localType;
    GetCurrent() = LocalDefinition_t{.isDefined = true};
    expecting_ = Expecting_t::DefinitionReserved;
    return DecodeStatus_t::NeedMoreData;
}

DecodeStatus_t DecoderState_t::BeginDataRecord(std::size_t localType)
{
    localType_ = localType;
    const LocalDefinition_t& definition = GetCurrent();
    if (!definition.isDefined)
        return DecodeStatus_t::Failed;
    buffer_ = definition.emptyMessage;
    if (definition.recordSize > 0)
        expecting_ = Expecting_t::DataBytes;
    return DecodeStatus_t::NeedMoreData;
}

DecodeStatus_t DecoderState_t::BeginCompressedRecord(std::uint8_t header)
{
    using namespace record_header;

    // Time only moves forward: an offset below the last one means that the five bits have rolled over.
    timestamp_ += (header - timestamp_) & TimeOffsetMask;

    const DecodeStatus_t status = BeginDataRecord(header >> CompressedLocalTypeShift & CompressedLocalTypeMask);
    if (const std::uint8_t offset = GetCurrent().timestampOffset; offset != NoFieldOffset)
        StoreLittleEndian(timestamp_, std::span{buffer_}.subspan(offset, TimestampSize));
    return status;
}

void DecoderState_t::TakeDefinitionByte(std::uint8_t byte)
{
    using enum Expecting_t;

    switch (expecting_) {
    case DefinitionReserved:
        expecting_ = DefinitionArchitecture;
        break;
    case DefinitionArchitecture:
        GetCurrent().isBigEndian = (byte & BigEndianBit) != 0;
        expecting_ = DefinitionNumberFirst;
        break;
    case DefinitionNumberFirst:
        firstNumberByte_ = byte;
        expecting_ = DefinitionNumberSecond;
        break;
    case DefinitionNumberSecond:
        SetMessageNumber(byte);
        expecting_ = DefinitionFieldCount;
        break;
    case DefinitionFieldCount:
        fieldCount_ = byte;
        expecting_ = fieldCount_ > 0 ? FieldNumber : RecordHeader;
        break;
    case FieldNumber:
        fieldNumber_ = byte;
        expecting_ = FieldSize;
        break;
    case FieldSize:
        fieldSize_ = byte;
        expecting_ = FieldBaseType;
        break;
    case FieldBaseType:
        AddField(BaseType_t{byte});
        expecting_ = ++fieldIndex_ < fieldCount_ ? FieldNumber : RecordHeader;
        break;
    case FileHeader:
    case RecordHeader:
    case DataBytes:
        break;
    }
}

void DecoderState_t::SetMessageNumber(std::uint8_t secondByte)
{
    static_assert(std::ranges::all_of(Profile, [](const MessageDefinition_t& entry) {
        return SumSizes(entry.fields) <= MaxMessageSize && entry.fields.size() <= MaxMessageFields;
    }));

    LocalDefinition_t& definition = GetCurrent();
    definition.number = static_cast<MessageNumber_t>(definition.isBigEndian ? firstNumberByte_ << 8 | secondByte
                                                                            : secondByte << 8 | firstNumberByte_);
    definition.entry = FindMessageDefinition(definition.number);
    definition.messageSize = GetMessageSize(definition.number);
    definition.timestampOffset = GetFieldOffset(definition.entry, TimestampFieldNumber);
    FillInvalidMessage(definition.entry, definition.emptyMessage);
}

void DecoderState_t::AddField(BaseType_t type)
{
    LocalDefinition_t& definition = GetCurrent();
    RetainedField_t field{
        .recordOffset = definition.recordSize,
        .reversedElementSize = definition.isBigEndian && HasByteOrder(type) ? GetTraits(type).size : std::uint8_t{0},
        // A timestamp of fewer than four bytes is not a time: its missing bytes would stay invalid and make one far
        // in the future, from which every compressed timestamp after it would count. The running time stays.
        .isTimestamp = fieldNumber_ == TimestampFieldNumber && fieldSize_ >= TimestampSize,
    };
    definition.recordSize += fieldSize_;

    // A known field that the file gives no bytes keeps its invalid value: were it retained, it would wait for a byte
    // that never comes and the message would never be ready.
    const FieldDefinition_t* known = FindField(definition.entry, fieldNumber_);
    if (known && fieldSize_ > 0 && definition.GetMessageFieldCount() < MaxMessageFields) {
        field.bufferOffset = GetFieldOffset(definition.entry, fieldNumber_);
        field.size = std::min(fieldSize_, known->GetSize());
    } else if (field.isTimestamp && !definition.hasSpareTimestamp) {
        // A compressed timestamp counts from the last time that the file gave, whatever message gave it: a message
        // that is skipped, or whose layout has no place for its time, still moves the running time.
        field.bufferOffset = SpareTimestampOffset;
        field.size = TimestampSize;
        definition.hasSpareTimestamp = true;
    } else {
        return;
    }
    definition.Retain(field);
}

void DecoderState_t::LocalDefinition_t::Retain(const RetainedField_t& field)
{
    retained[retainedCount++] = field;
    if (runCount > 0) {
        RetainedField_t& last = runs[runCount - 1];
        const bool follows =
            last.recordOffset + last.size == field.recordOffset && last.bufferOffset + last.size == field.bufferOffset;
        if (follows && !last.NeedsCompletion() && !field.NeedsCompletion()) {
            last.size = static_cast<std::uint8_t>(last.size + field.size);
            return;
        }
    }
    runs[runCount++] = field;
}

DecodeStatus_t DecoderState_t::TakeDataByte(std::uint8_t byte)
{
    const LocalDefinition_t& definition = GetCurrent();
    const std::uint32_t position = byteCount_++;
    if (byteCount_ == definition.recordSize)
        expecting_ = Expecting_t::RecordHeader;
    if (fieldIndex_ == definition.retainedCount)
        return DecodeStatus_t::NeedMoreData;

    const RetainedField_t& field = definition.retained[fieldIndex_];
    if (position < field.recordOffset)
        return DecodeStatus_t::NeedMoreData;
    const std::uint32_t fieldByte = position - field.recordOffset;
    buffer_[field.bufferOffset + fieldByte] = byte;
    if (fieldByte + 1 < field.size)
        return DecodeStatus_t::NeedMoreData;

    CompleteField(field);
    const bool isComplete = ++fieldIndex_ == definition.retainedCount && definition.GetMessageFieldCount() > 0;
    return isComplete ? DecodeStatus_t::MessageReady : DecodeStatus_t::NeedMoreData;
}

/// The size of the data record just begun when `available` bytes hold it whole and none of them is the file's CRC, or
/// else 0.
std::size_t DecoderState_t::GetWholeRecordSize(std::size_t available) const
{
    if (expecting_ != Expecting_t::DataBytes || byteCount_ != 0)
        return 0;
    const std::uint32_t size = definitions_[localType_].recordSize;
    if (size > available || (isLengthTracked_ && bytesLeft_ < std::uint64_t{size} + CrcSize))
        return 0;
    return size;
}

/// The size of the data record, its header included, that begins with `header` when `available` bytes hold it whole
/// and none of them is the file's CRC, or else 0. A record that would fail, or has no fields, is left to TakeByte.
std::size_t DecoderState_t::GetWholeRecordWithHeaderSize(std::uint8_t header, std::size_t available) const
{
    using namespace record_header;

    if (expecting_ != Expecting_t::RecordHeader || (header & (CompressedTimestamp | Definition)) == Definition)
        return 0;
    const std::size_t localType = header & CompressedTimestamp
                                      ? header >> CompressedLocalTypeShift & CompressedLocalTypeMask
                                      : header & LocalTypeMask;
    const LocalDefinition_t& definition = definitions_[localType];
    if (!definition.isDefined || definition.recordSize == 0)
        return 0;
    const std::size_t size = std::size_t{1} + definition.recordSize;
    if (size > available || (isLengthTracked_ && bytesLeft_ < std::uint64_t{size} + CrcSize))
        return 0;
    return size;
}

/// The size of the definition record, its header included, that begins `available` when it holds the record whole
/// and none of its bytes is the file's CRC, or else 0.
std::size_t DecoderState_t::GetWholeDefinitionSize(glo::ByteView_t available) const
{
    using namespace record_header;

    constexpr std::size_t FieldCountOffset = 5;
    constexpr std::size_t FieldSize = 3;
    if (expecting_ != Expecting_t::RecordHeader || available.size() <= FieldCountOffset ||
        (available[0] & (CompressedTimestamp | Definition)) != Definition)
        return 0;
    const std::size_t size = FieldCountOffset + 1 + FieldSize * available[FieldCountOffset];
    if (size > available.size() || (isLengthTracked_ && bytesLeft_ < std::uint64_t{size} + CrcSize))
        return 0;
    return size;
}

/// Takes a definition record as TakeByte takes it a byte at a time. A file may define a local type again before each
/// of its messages: a definition of the very bytes that made the local type's current one would make the same again,
/// so it is kept.
void DecoderState_t::TakeWholeDefinition(glo::ByteView_t record)
{
    TakeWholeBytes(record);
    const glo::ByteView_t body = record.subspan(2);
    const std::size_t fieldCount = body[3];
    byteCount_ = 0;
    fieldIndex_ = fieldCount;
    expecting_ = Expecting_t::RecordHeader;
    localType_ = record[0] & record_header::LocalTypeMask;
    LocalDefinition_t& definition = GetCurrent();
    if (definition.isDefined && definition.sourceSize == body.size() &&
        std::ranges::equal(body, std::span{definition.source}.first(body.size())))
        return;

    definition = LocalDefinition_t{.isDefined = true};
    definition.isBigEndian = (body[0] & BigEndianBit) != 0;
    firstNumberByte_ = body[1];
    SetMessageNumber(body[2]);
    fieldCount_ = fieldCount;
    for (std::size_t field = 0; field < fieldCount; ++field) {
        fieldNumber_ = body[4 + 3 * field];
        fieldSize_ = body[5 + 3 * field];
        AddField(BaseType_t{body[6 + 3 * field]});
    }
    if (body.size() <= definition.source.size()) {
        std::ranges::copy(body, definition.source.begin());
        definition.sourceSize = static_cast<std::uint8_t>(body.size());
    }
}

/// What TakeByte does with each byte for the CRC and the length, for bytes of which none is the file's CRC.
void DecoderState_t::TakeWholeBytes(glo::ByteView_t bytes)
{
    crc_ = Crc16(crc_, bytes);
    if (isLengthTracked_)
        bytesLeft_ -= bytes.size();
}

/// Takes the fields of a data record as TakeDataByte takes them a byte at a time: each run of fields is copied and
/// completed in turn, and the message is ready at the end of the record instead of at the end of its last field, which
/// only leaves out steps that could tell nothing.
DecodeStatus_t DecoderState_t::TakeDataFields(glo::ByteView_t record)
{
    const LocalDefinition_t& definition = GetCurrent();
    for (const RetainedField_t& run : std::span{definition.runs}.first(definition.runCount)) {
        std::ranges::copy(record.subspan(run.recordOffset, run.size), buffer_.begin() + run.bufferOffset);
        if (run.NeedsCompletion())
            CompleteField(run);
    }
    byteCount_ = definition.recordSize;
    fieldIndex_ = definition.retainedCount;
    expecting_ = Expecting_t::RecordHeader;
    return definition.GetMessageFieldCount() > 0 ? DecodeStatus_t::MessageReady : DecodeStatus_t::NeedMoreData;
}

void DecoderState_t::CompleteField(const RetainedField_t& field)
{
    const std::span bytes = std::span{buffer_}.subspan(field.bufferOffset, field.size);
    if (const std::size_t elementSize = field.reversedElementSize) {
        for (std::size_t start = 0; start + elementSize <= bytes.size(); start += elementSize)
            std::ranges::reverse(bytes.subspan(start, elementSize));
    }
    if (field.isTimestamp) {
        const std::uint64_t time = LoadLittleEndian(bytes);
        if (time != GetTraits(BaseType_t::Uint32).invalidBits)
            timestamp_ = static_cast<std::uint32_t>(time);
    }
}

} // namespace fit
