// core/stringbuilder.h — assembles a text from many small pieces, the way report and media
// texts are built, without reallocating the result for every character.
#pragma once

// std
#include <cstddef>
#include <string>

namespace mirume {

// Short pieces collect in a buffer of Capacity() bytes (1024 at creation) that is moved to the
// built text when it fills; a piece that does not fit goes to the built text directly.
class TStringBuilder
{
public:
    TStringBuilder();

public: // queries
    std::size_t Capacity() const noexcept { return FCapacity; }
    // bytes built so far, buffered ones included
    std::size_t Length() const noexcept { return FText.size() + FBuffer.size(); }

public: // commands
    // moves the buffer to the built text and returns the whole text
    const std::string &ToString();
    // A capacity below the buffered byte count flushes the buffer first.
    void SetCapacity(std::size_t capacity);
    void Flush();
    void Append(const std::string &text);
    void AppendChar(char c);
    void Clear() noexcept;

private:
    std::string FText;
    std::string FBuffer;
    std::size_t FCapacity;
};

} // namespace mirume
