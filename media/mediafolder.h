// media/mediafolder.h — the Media folder of the resource folder as the media window shows it:
// a tree of folders and templates, each with its optional preview picture and description,
// and one output run of a template into a new temporary workbook. Widget-free.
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

// Fills the node's template into a new temporary workbook ("mbxlstmp…xlsx"). A template that
// cannot be filled at all (an .xls, not a workbook) throws and leaves no file.
TMediaRunResult OutputMedia(const TMediaNode &node, const TMediaSource &source, const TChartPicture &picture,
                            const TMediaProgress &progress = {});

} // namespace mirume
