// core/stream.h — the little-endian byte primitives of every binary format: the object
// stream, the comment master and the backup archive. Strings are UTF-8 in the program and
// a 32-bit byte length plus CP932 bytes in the stream.
#pragma once

// own
#include "core/exceptions.h"

// std
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirume {

// The stream's two failures, worded once: data that cannot be turned back into objects
// (truncated, a length beyond the data, an unknown type), and a string that cannot be read.
EDeserializeException UndeserializableData(std::uint64_t offset);
EDeserializeException UnreadableString(std::uint64_t offset);

// Reads over bytes the caller keeps alive. Every read checks the bytes left first, so a
// hostile length never reaches an allocation or a read past the end; failures throw
// EDeserializeException with the offset where the failed field starts.
class TStreamReader
{
public:
    // baseOffset is added to every offset the reader reports, so that a reader over one
    // record of a larger stream names positions in that stream.
    explicit TStreamReader(std::string_view bytes, std::uint64_t baseOffset = 0) noexcept
        : FBytes(bytes), FBaseOffset(baseOffset)
    {
    }

public: // queries
    std::size_t Position() const noexcept { return FPosition; }
    std::size_t Size() const noexcept { return FBytes.size(); }
    std::size_t Remaining() const noexcept { return FBytes.size() - FPosition; }
    bool AtEnd() const noexcept { return FPosition == FBytes.size(); }
    // Offset of the current position in the outermost stream.
    std::uint64_t Offset() const noexcept { return FBaseOffset + FPosition; }

public: // reads; each advances the position only when it succeeds
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint8_t ReadByte();
    // One byte: 0 is false, anything else true.
    bool ReadBool();
    // 32-bit length n, then n CP932 bytes, returned as UTF-8. A length below 1 is the empty
    // string. A length beyond the bytes left, or bytes that are not CP932, throw
    // "文字列を正常に読み取れません".
    std::string ReadString();
    // 32-bit length n, then n raw bytes; a length below 1 is an empty block.
    std::string ReadBlock();
    // Exactly n raw bytes.
    std::string_view ReadBytes(std::size_t n);
    // A reader over the next n bytes, reporting offsets in this stream; advances past them.
    TStreamReader ReadSubStream(std::size_t n);
    void Skip(std::size_t n);
    void Seek(std::size_t position);

private:
    // Throws the truncation error unless n bytes are left.
    void Require(std::size_t n) const;

    std::string_view FBytes;
    std::size_t FPosition = 0;
    std::uint64_t FBaseOffset;
};

// Appends to a byte buffer it owns.
class TStreamWriter
{
public: // queries
    const std::string &Bytes() const noexcept { return FBytes; }
    std::size_t Size() const noexcept { return FBytes.size(); }

public: // commands
    void WriteInt32(std::int32_t value);
    void WriteUInt32(std::uint32_t value);
    void WriteInt64(std::int64_t value);
    void WriteByte(std::uint8_t value);
    // Written as 0 or 1.
    void WriteBool(bool value);
    // The CP932 form with its 32-bit byte length. A character CP932 cannot hold throws
    // EEncodingError and nothing is written.
    void WriteString(std::string_view utf8);
    // 32-bit length, then the bytes; a block of 2 GiB or more throws ESerializerException.
    void WriteBlock(std::string_view bytes);
    void WriteBytes(std::string_view bytes);
    // Hands the buffer over and leaves the writer empty.
    std::string Take() noexcept;

private:
    std::string FBytes;
};

} // namespace mirume
