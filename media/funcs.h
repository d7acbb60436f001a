// media/funcs.h — the '**' command language of hand-out templates: a byte trie over the CP932
// form of the command names finds the longest name that starts a cell text, and its handler
// writes the value into the cell (and, for lists, the cells below). Widget-free: the chart
// picture comes from a function the caller supplies.
#pragma once

// own
#include "media/mediasource.h"

// std
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace mirume {

class TBalanceXInfo;
class TWorksheet;

// The command cell: 1-based column and row on the sheet being filled.
struct TFuncsCell
{
    int Col = 1;
    int Row = 1;
    TWorksheet &Worksheet;
};

// A square PNG picture of the chart, size pixels wide and high.
using TChartPicture = std::function<std::string(const TBalanceXInfo &chart, int size)>;

class TFuncs
{
public:
    // Handler: the registered name that matched, the rest of the cell text, the cell. A failure
    // throws Exception with the message the user sees.
    using TFuncsProc = std::function<void(const std::string &name, const std::string &argument, const TFuncsCell &cell)>;

    static constexpr int KomaPictureSize = 900;

    // Registers every command of the language. source and picture outlive the dispatcher.
    TFuncs(const TMediaSource &source, TChartPicture picture);
    TFuncs(TMediaSource &&, TChartPicture) = delete;   // the source is kept by reference
    ~TFuncs();
    TFuncs(const TFuncs &) = delete;
    TFuncs &operator=(const TFuncs &) = delete;

    // Registering a name again replaces its handler.
    void AddFunc(const std::string &name, TFuncsProc proc);
    // Runs the handler of the longest registered name that starts text (in CP932 bytes);
    // Exception "指定された指令[text]は存在しません。" when none does.
    void Execute(const std::string &text, const TFuncsCell &cell);

    // Whether the command of a cell's text is "**こま", the one that draws a picture (no longer
    // name begins with it).
    static bool DrawsChart(const std::string &cellText);

    // The chart "**こま" draws for its argument: the average served SVs of the selected meals,
    // rounded half to even, against the overall targets; a single meal is always in balance.
    TBalanceXInfo KomaChart(const std::string &argument) const;

private:
    struct TFuncsSearchNode
    {
        std::array<std::unique_ptr<TFuncsSearchNode>, 256> FChildren;
        TFuncsProc FProc;
    };
    enum class TMenuValue { Name, Ratio, Sv, Nutrition };

    void RegisterAll();
    void Write(const TFuncsCell &cell, int rowOffset, const std::string &text) const;
    void Activity(const std::string &name, const std::string &argument, const TFuncsCell &cell) const;
    void MenuCommand(TMenuValue kind, const std::string &name, const std::string &argument, const TFuncsCell &cell) const;
    void Koma(const std::string &argument, const TFuncsCell &cell) const;

    const TMediaSource &FSource;
    TChartPicture FPicture;
    std::unique_ptr<TFuncsSearchNode> FRoot;
};

} // namespace mirume
