// own
#include "core/stream.h"

// lower layers
#include "core/cp932.h"

// std
#include <limits>
#include <type_traits>

namespace mirume {

EDeserializeException UndeserializableData(std::uint64_t offset)
{
    return EDeserializeException("直列化復元不能なデータです", offset);
}

EDeserializeException UnreadableString(std::uint64_t offset)
{
    return EDeserializeException("文字列を正常に読み取れません", offset);
}

namespace {

// Starts at the highest byte and shifts down to the first: 01 02 00 00 gives 0x0201, or 513. The
// caller must have checked that sizeof(T) bytes are there.
template <class T>
T ReadLittleEndian(std::string_view bytes)
{
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        value = static_cast<U>((value << 8) | static_cast<unsigned char>(bytes[i]));
    return static_cast<T>(value);
}

template <class T>
void AppendLittleEndian(std::string &out, T value)
{
    // Shifting is done on the unsigned twin so that the sign plays no part; a 32-bit -2 goes out
    // as FE FF FF FF.
    auto u = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(u & 0xFF));
        u = static_cast<decltype(u)>(u >> 8);
    }
}

// Length prefix of a string or block: below 1 means empty.
std::size_t PrefixLength(std::int32_t length)
{
    // A negative length cast directly to size_t would turn into a huge count.
    return length < 1 ? 0 : static_cast<std::size_t>(length);
}

} // namespace

void TStreamReader::Require(std::size_t n) const
{
    // Compared before the position moves, so a failed read leaves the reader in place and the
    // exception carries the offset where the value starts.
    if (n > Remaining()) throw UndeserializableData(Offset());
}

std::int32_t TStreamReader::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}

std::uint32_t TStreamReader::ReadUInt32()
{
    Require(4);
    const auto value = ReadLittleEndian<std::uint32_t>(FBytes.substr(FPosition, 4));
    FPosition += 4;
    return value;
}

std::int64_t TStreamReader::ReadInt64()
{
    Require(8);
    const auto value = ReadLittleEndian<std::int64_t>(FBytes.substr(FPosition, 8));
    FPosition += 8;
    return value;
}

std::uint8_t TStreamReader::ReadByte()
{
    Require(1);
    return static_cast<std::uint8_t>(FBytes[FPosition++]);
}

bool TStreamReader::ReadBool()
{
    // Any non-zero byte counts as true, though WriteBool writes only 0 or 1.
    return ReadByte() != 0;
}

std::string TStreamReader::ReadString()
{
    const std::uint64_t start = Offset();
    const std::size_t n = PrefixLength(ReadInt32());
    if (n > Remaining()) {
        // Steps back over the 4-byte prefix, so that after the error the reader stands where the
        // string began.
        FPosition -= 4;
        throw UnreadableString(start);
    }
    std::string text;
    try {
        // The position is still just behind the prefix during conversion, which is why the handler
        // also goes back by 4 only.
        text = FromCp932(FBytes.substr(FPosition, n));
    } catch (const EEncodingError &) {
        FPosition -= 4;
        throw UnreadableString(start);
    }
    FPosition += n;
    return text;
}

std::string TStreamReader::ReadBlock()
{
    const std::uint64_t start = Offset();
    const std::size_t n = PrefixLength(ReadInt32());
    if (n > Remaining()) {
        FPosition -= 4;
        throw UndeserializableData(start);
    }
    std::string block(FBytes.substr(FPosition, n));
    FPosition += n;
    return block;
}

std::string_view TStreamReader::ReadBytes(std::size_t n)
{
    Require(n);
    // A view into the reader's bytes, not a copy; it is valid only as long as they are.
    const std::string_view bytes = FBytes.substr(FPosition, n);
    FPosition += n;
    return bytes;
}

TStreamReader TStreamReader::ReadSubStream(std::size_t n)
{
    // Taken before ReadBytes moves on. As the base of the new reader it keeps error offsets
    // relative to the whole stream: a part cut at offset 12 reports 16 after its first 4 bytes.
    const std::uint64_t start = Offset();
    return TStreamReader(ReadBytes(n), start);
}

void TStreamReader::Skip(std::size_t n)
{
    Require(n);
    FPosition += n;
}

void TStreamReader::Seek(std::size_t position)
{
    // The position counts from the start of this reader, not of the outer stream. One equal to the
    // size is allowed and means the end.
    if (position > FBytes.size()) throw UndeserializableData(FBaseOffset + position);
    FPosition = position;
}

void TStreamWriter::WriteInt32(std::int32_t value) { AppendLittleEndian(FBytes, value); }
void TStreamWriter::WriteUInt32(std::uint32_t value) { AppendLittleEndian(FBytes, value); }
void TStreamWriter::WriteInt64(std::int64_t value) { AppendLittleEndian(FBytes, value); }
void TStreamWriter::WriteByte(std::uint8_t value) { FBytes.push_back(static_cast<char>(value)); }
void TStreamWriter::WriteBool(bool value) { WriteByte(value ? 1 : 0); }

void TStreamWriter::WriteString(std::string_view utf8)
{
    // Converted first, so that a character CP932 cannot hold leaves the buffer as it was.
    WriteBlock(ToCp932(utf8));
}

void TStreamWriter::WriteBlock(std::string_view bytes)
{
    // The prefix is a signed 32-bit number; a larger size would wrap, and a negative one would be
    // read back as empty. Throwing before the prefix is written leaves the buffer unchanged.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw ESerializerException("2 GiB 以上のデータは書き込めません。");
    WriteInt32(static_cast<std::int32_t>(bytes.size()));
    WriteBytes(bytes);
}

void TStreamWriter::WriteBytes(std::string_view bytes) { FBytes.append(bytes); }

std::string TStreamWriter::Take() noexcept
{
    std::string bytes = std::move(FBytes);
    // A moved-from string has unspecified content, so it is cleared to let the writer start again
    // empty.
    FBytes.clear();
    return bytes;
}

} // namespace mirume
