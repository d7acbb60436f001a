// media/mediafolder.h — the Media folder of the resource folder as the media window shows it:
// a tree of folders and templates, each with its optional preview picture and description,
// one output run of a template into a new workbook named after the hand-out, the person and the
// date, and the folder that workbook goes to. Widget-free.
#pragma once

// own
#include "media/mediarun.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace mirume {

// A folder or a template of the Media tree.
struct TMediaNode
{
    std::string Name;       // the folder's name, or the template's without its extension
    std::string Path;       // full path without extension (P); a folder's own path
    std::string Template;   // P.xlsx, else P.xls; empty for a folder
    std::vector<TMediaNode> Children;
};

// resourceFolder + "/Media".
std::string MediaFolder(const std::string &resourceFolder);

// The nodes below folder: sub-folders that hold a template somewhere below them, then the
// templates (.xlsx; .xls listed too, so that output can say why it refuses). Each group is
// in name order. A missing folder gives none. templates counts what was found.
std::vector<TMediaNode> AddMediaNodes(const std::string &folder, int &templates);

// P.bmp, else P.jpg, else P.png, when one exists.
std::optional<std::string> PreviewFile(const std::string &path);
// The lines of P.txt (CP932), or "説明文はありません。" without one; LF line ends.
std::string DescriptionText(const std::string &path);

// The shipped preview of size w × h scaled into a box: the smaller of the two ratios, so a
// small picture is enlarged; width and height rounded.
struct TPreviewSize { int Width = 0, Height = 0; };
TPreviewSize ScaledPreviewSize(int width, int height, int boxWidth, int boxHeight);

// Where a filled hand-out goes in folder: 「結果のお知らせ_山田花子_2027-01-02.xlsx」 from the
// hand-out's name, the person's name without its blanks (left out when empty) and the ISO date;
// " (2)", " (3)", … before the extension when that name is taken. A "/" or a control
// character, which no file name holds, becomes "_".
std::string HandoutOutputPath(const std::string &folder, const std::string &handout, const std::string &person,
                              const std::string &isoDate);

// The folder the media window writes to, kept in the settings file (section "Media", key
// "OutputFolder"); empty when none was chosen yet or the file cannot be read.
std::string ReadMediaOutputFolder(const std::string &settingsPath);
// Keeps folder there; the file's other keys stay as they are.
void WriteMediaOutputFolder(const std::string &settingsPath, const std::string &folder);

// Fills the node's template into a new workbook at outputPath. A template that cannot be
// filled at all (an .xls, not a workbook) throws and leaves no file.
TMediaRunResult OutputMedia(const TMediaNode &node, const TMediaSource &source, const TChartPicture &picture,
                            const std::string &outputPath, const TMediaProgress &progress = {});

} // namespace mirume
