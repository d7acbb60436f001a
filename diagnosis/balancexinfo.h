// diagnosis/balancexinfo.h — the state of the spinning-top chart: target and eaten servings of
// the five food groups and whether the diet is in balance. Qt-free; the chart painter, the
// result sheet and the media output read it, the diagnosis fills it. It is a stored object
// ("TBalanceXInfo"), so report templates and saved pages carry it.
#pragma once

// lower layers
#include "core/serializable.h"
#include "model/dietcodes.h"

// std
#include <array>
#include <cstdint>
#include <functional>

namespace mirume {

struct TServing
{
    int Target = 0;   // at least 1
    int Volume = 0;   // servings eaten, any integer
    friend bool operator==(const TServing &, const TServing &) = default;
};

class TBalanceXInfo : public TSerializable
{
public:
    // Colours as stored in files: red in the low byte, then green, then blue.
    static constexpr std::uint32_t White = 0xFFFFFF;
    static constexpr const char *StoredClassName = "TBalanceXInfo";

    // Targets 7, 6, 5, 2, 2, volumes 0, not in balance, leaning left; font black, 9 points.
    TBalanceXInfo();
    // The stream's constructor: tracked by serializer when there is one.
    explicit TBalanceXInfo(TSerializer *serializer);
    // Copies hold the data only: the owner's repaint request stays with the original, so a
    // copy kept by a report cannot call into a window that is gone. A copy is never tracked.
    TBalanceXInfo(const TBalanceXInfo &other);
    TBalanceXInfo &operator=(const TBalanceXInfo &other);
    // Font, servings, Balance, UnbalanceRight and Color; the owner's request stays.
    void Assign(const TBalanceXInfo &source);

public: // queries; group 1..5 (SV index), EListError outside
    int GetTarget(int group) const;
    int GetVolume(int group) const;
    TServing GetServing(int group) const;
    bool Balance() const { return FBalance; }
    bool UnbalanceRight() const { return FUnbalanceRight; }
    std::uint32_t Color() const { return FColor; }
    std::uint32_t FontColor() const { return FFontColor; }
    int FontSize() const { return FFontSize; }   // points

public: // commands; writing servings does not ask for a repaint
    // A target of 0 or less throws ERangeError "目標値にゼロ以下は指定できません。" and
    // leaves the target as it was.
    void SetTarget(int group, int target);
    void SetVolume(int group, int volume);
    // Checks the target first, so a refused pair changes nothing.
    void SetServing(int group, TServing serving);
    // Stores the flag, then asks the owner to repaint.
    void SetBalance(bool balance);
    void SetUnbalanceRight(bool right);
    void SetColor(std::uint32_t color);
    void SetFontColor(std::uint32_t color);
    void SetFontSize(int points);
    // The owner's repaint request, run after every change of Balance; empty for none.
    void SetOwner(std::function<void()> repaint);

public: // the stream: one property bag, "Servs:1.Target", "Servs:1.Volume" … "Servs:5.Volume",
        // "Balance", "Font.Color", "Font.Size", "Color". UnbalanceRight is not stored.
    std::string ClassName() const override { return StoredClassName; }
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    // False until the bag is loaded. A missing property keeps its value; a stored target of
    // 0 or less throws the target error and leaves the state as it was.
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

private:
    std::array<TServing, SvCount> FServings{{{7, 0}, {6, 0}, {5, 0}, {2, 0}, {2, 0}}};
    bool FBalance = false;
    bool FUnbalanceRight = false;
    std::uint32_t FColor = White;
    std::uint32_t FFontColor = 0;
    int FFontSize = 9;
    std::function<void()> FOwner;
};

// Throws ERangeError "目標値にゼロ以下は指定できません。" for a target of 0 or less.
void CheckTarget(int target);

} // namespace mirume
