// own
#include "diagnosis/balancexinfo.h"

// lower layers
#include "core/exceptions.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// std
#include <string>
#include <utility>

namespace mirume {

// The setters call this before they write, so a refused target never reaches the stored servings.
void CheckTarget(int target)
{
    if (target <= 0)
        throw ERangeError("目標値にゼロ以下は指定できません。");
}

TBalanceXInfo::TBalanceXInfo() : TSerializable(nullptr) {}

TBalanceXInfo::TBalanceXInfo(TSerializer *serializer) : TSerializable(serializer) {}

// The members start from their defaults and Assign then overwrites the data, which leaves the
// repaint request of the new object empty.
TBalanceXInfo::TBalanceXInfo(const TBalanceXInfo &other) : TSerializable(nullptr) { Assign(other); }

TBalanceXInfo &TBalanceXInfo::operator=(const TBalanceXInfo &other)
{
    Assign(other);
    return *this;
}

void TBalanceXInfo::Assign(const TBalanceXInfo &source)
{
    if (&source == this)
        return;
    // FOwner is not among the copied members; a new data member has to be added here or copies and
    // ReadFrom will lose it.
    FServings = source.FServings;
    FBalance = source.FBalance;
    FUnbalanceRight = source.FUnbalanceRight;
    FColor = source.FColor;
    FFontColor = source.FFontColor;
    FFontSize = source.FFontSize;
}

int TBalanceXInfo::GetTarget(int group) const { return GetServing(group).Target; }

int TBalanceXInfo::GetVolume(int group) const { return GetServing(group).Volume; }

TServing TBalanceXInfo::GetServing(int group) const
{
    CheckCodeIndex(group, SvCount);
    // Groups count from 1 and the array from 0, so group 1 is FServings[0]. The result is a copy,
    // and changing it does not touch the state.
    return FServings[group - 1];
}

void TBalanceXInfo::SetTarget(int group, int target)
{
    CheckCodeIndex(group, SvCount);
    CheckTarget(target);
    FServings[group - 1].Target = target;
}

void TBalanceXInfo::SetVolume(int group, int volume)
{
    CheckCodeIndex(group, SvCount);
    FServings[group - 1].Volume = volume;
}

void TBalanceXInfo::SetServing(int group, TServing serving)
{
    CheckCodeIndex(group, SvCount);
    CheckTarget(serving.Target);
    FServings[group - 1] = serving;
}

void TBalanceXInfo::SetBalance(bool balance)
{
    // Stored before the call, so a repaint that reads Balance() sees the new value. The request
    // goes out even when the flag did not change.
    FBalance = balance;
    // Calling an empty std::function would throw, hence the test.
    if (FOwner)
        FOwner();
}

void TBalanceXInfo::SetUnbalanceRight(bool right) { FUnbalanceRight = right; }

void TBalanceXInfo::SetColor(std::uint32_t color) { FColor = color; }

void TBalanceXInfo::SetFontColor(std::uint32_t color) { FFontColor = color; }

void TBalanceXInfo::SetFontSize(int points) { FFontSize = points; }

void TBalanceXInfo::SetOwner(std::function<void()> repaint) { FOwner = std::move(repaint); }

namespace {

// Writing and reading share these helpers, so the names match on both sides; group 3 gives
// "Servs:3.Target".
std::string TargetName(int group) { return "Servs:" + std::to_string(group) + ".Target"; }
std::string VolumeName(int group) { return "Servs:" + std::to_string(group) + ".Volume"; }

} // namespace

void TBalanceXInfo::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    // The bag belongs to the serialiser and goes with it after the save.
    TPropertySerializer *bag = &WriteNewBag(serializer, stream);
    for (int group = 1; group <= SvCount; ++group) {
        bag->SetInt(TargetName(group), FServings[group - 1].Target);
        bag->SetInt(VolumeName(group), FServings[group - 1].Volume);
    }
    bag->SetBool("Balance", FBalance);
    // The bag takes signed numbers. The casts keep the bits, so 0xFFFFFFFF is stored as -1 and
    // reads back as 0xFFFFFFFF.
    bag->SetInt("Font.Color", static_cast<std::int32_t>(FFontColor));
    bag->SetInt("Font.Size", FFontSize);
    bag->SetInt("Color", static_cast<std::int32_t>(FColor));
}

bool TBalanceXInfo::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    TPropertySerializer *bag = &ReadBag(serializer, stream);
    if (!bag->Loaded())
        return false;   // the next pass reads the record again
    // A property of another type counts as missing and yields the fallback.
    const auto intOr = [&](const std::string &name, std::int32_t fallback) {
        return bag->TypeOf(name) == TPropertyType::Int ? bag->GetInt(name) : fallback;
    };
    // Values are collected in a copy. If the target of group 3 is 0, SetServing throws after
    // groups 1 and 2 have changed only in that copy, and this object stays as it was.
    TBalanceXInfo read;
    read.Assign(*this);
    for (int group = 1; group <= SvCount; ++group) {
        const TServing old = read.FServings[group - 1];
        read.SetServing(group, {intOr(TargetName(group), old.Target), intOr(VolumeName(group), old.Volume)});
    }
    if (bag->TypeOf("Balance") == TPropertyType::Bool)
        read.FBalance = bag->GetBool("Balance");
    read.FFontColor = static_cast<std::uint32_t>(intOr("Font.Color", static_cast<std::int32_t>(FFontColor)));
    read.FFontSize = intOr("Font.Size", FFontSize);
    read.FColor = static_cast<std::uint32_t>(intOr("Color", static_cast<std::int32_t>(FColor)));
    // Takes over the finished state at once and, unlike SetBalance, without asking for a repaint.
    Assign(read);
    return true;
}

} // namespace mirume
