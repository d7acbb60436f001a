// own
#include "core/stringbuilder.h"

// std
#include <algorithm>

namespace mirume {

namespace {
constexpr std::size_t kInitialCapacity = 1024;
// The buffer only grows to what is really appended; a huge capacity must not allocate up front.
constexpr std::size_t kMaxReserve = 64 * 1024;
} // namespace

TStringBuilder::TStringBuilder() : FCapacity(kInitialCapacity) { FBuffer.reserve(kInitialCapacity); }

const std::string &TStringBuilder::ToString()
{
    Flush();
    return FText;
}

void TStringBuilder::SetCapacity(std::size_t capacity)
{
    if (capacity < FBuffer.size())
        Flush();
    FBuffer.reserve(std::min(capacity, kMaxReserve));
    FCapacity = capacity;
}

void TStringBuilder::Flush()
{
    FText += FBuffer;
    FBuffer.clear();
}

void TStringBuilder::Append(const std::string &text)
{
    if (text.size() <= FCapacity - FBuffer.size()) {
        FBuffer += text;
        return;
    }
    Flush();
    FText += text;
}

void TStringBuilder::AppendChar(char c)
{
    FBuffer += c;
    if (FBuffer.size() >= FCapacity)
        Flush();
}

void TStringBuilder::Clear() noexcept
{
    FText.clear();
    FBuffer.clear();
}

} // namespace mirume
