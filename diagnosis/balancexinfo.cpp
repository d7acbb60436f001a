// own
#include "diagnosis/balancexinfo.h"

// lower layers
#include "core/exceptions.h"

// std
#include <utility>

namespace mirume {

void CheckTarget(int target)
{
    if (target <= 0)
        throw ERangeError("目標値にゼロ以下は指定できません。");
}

TBalanceXInfo::TBalanceXInfo(const TBalanceXInfo &other) { Assign(other); }

TBalanceXInfo &TBalanceXInfo::operator=(const TBalanceXInfo &other)
{
    Assign(other);
    return *this;
}

void TBalanceXInfo::Assign(const TBalanceXInfo &source)
{
    if (&source == this)
        return;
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
    FBalance = balance;
    if (FOwner)
        FOwner();
}

void TBalanceXInfo::SetUnbalanceRight(bool right) { FUnbalanceRight = right; }

void TBalanceXInfo::SetColor(std::uint32_t color) { FColor = color; }

void TBalanceXInfo::SetFontColor(std::uint32_t color) { FFontColor = color; }

void TBalanceXInfo::SetFontSize(int points) { FFontSize = points; }

void TBalanceXInfo::SetOwner(std::function<void()> repaint) { FOwner = std::move(repaint); }

} // namespace mirume
