// media/komapicture.h — the spinning-top chart as the PNG picture a hand-out carries, drawn by
// the one chart painter the result screen and the result sheet use. Needs a QGuiApplication
// (the numbers are text); the command line makes an offscreen one.
#pragma once

// std
#include <string>

namespace mirume {

class TBalanceXInfo;

// size × size pixels, the chart over the whole picture.
std::string BalanceXPng(const TBalanceXInfo &chart, int size);

} // namespace mirume
