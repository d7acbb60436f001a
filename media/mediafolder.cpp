// own
#include "media/mediafolder.h"

// lower layers
#include "core/asciicase.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"

// std
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace mirume {

namespace fs = std::filesystem;

// Turns a directory tree into display nodes, looks up the files that accompany a template, and
// starts a run that fills one. The link between these steps is a node's Path, to which the preview
// and description lookups append their own extensions, while the run opens Template instead.
// Nothing is cached, so each call reads the disk again.
std::string MediaFolder(const std::string &resourceFolder)
{
    return JoinPath(resourceFolder, "Media");
}

// Recurses depth first. The count is added to templates and never reset, so the caller must
// initialise it.
std::vector<TMediaNode> AddMediaNodes(const std::string &folder, int &templates)
{
    std::vector<TMediaNode> folders, files;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // With the error_code overloads a missing folder gives no entries instead of an exception, and
    // a failure midway keeps those read so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    // The listing order of the file system is no order at all; names are.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error)) {
            // A separate counter for the subtree decides whether this folder is kept; a folder
            // holding only pictures leaves it at 0 and is dropped.
            int below = 0;
            TMediaNode node{name, entry.path().string(), "", AddMediaNodes(entry.path().string(), below)};
            if (below > 0) {
                folders.push_back(std::move(node));
                templates += below;
            }
            continue;
        }
        const std::string extension = AsciiLowerCopy(entry.path().extension().string());
        if (extension != ".xlsx" && extension != ".xls") continue;
        const std::string stem = entry.path().stem().string();
        const std::string path = (entry.path().parent_path() / stem).string();
        // A template saved in both forms is listed once, as the one that can be filled.
        const auto same = std::find_if(files.begin(), files.end(), [&](const TMediaNode &n) { return n.Name == stem; });
        // "a.xls" sorts before "a.xlsx", so the second replaces the first's Template; the pair
        // counts once.
        if (same != files.end()) {
            if (extension == ".xlsx") same->Template = entry.path().string();
            continue;
        }
        files.push_back({stem, path, entry.path().string(), {}});
        ++templates;
    }
    for (TMediaNode &file : files) folders.push_back(std::move(file));
    return folders;
}

std::optional<std::string> PreviewFile(const std::string &path)
{
    for (const char *extension : {".bmp", ".jpg", ".png"})
        if (FileExists(path + extension)) return path + extension;
    return std::nullopt;
}

std::string DescriptionText(const std::string &path)
{
    if (!FileExists(path + ".txt")) return "説明文はありません。";
    std::string text;
    try {
        // Only an encoding failure becomes display text; other exceptions reach the caller.
        text = FromCp932(ReadFileBytes(path + ".txt"));
    } catch (const EEncodingError &) {
        return "説明文のファイル (" + fs::path(path + ".txt").filename().string() + ") がShift-JISではないため表示できません。";
    }
    std::string out;
    for (const std::string_view line : SplitLines(text)) out.append(line).append("\n");
    return out;
}

TPreviewSize ScaledPreviewSize(int width, int height, int boxWidth, int boxHeight)
{
    if (width <= 0 || height <= 0) return {};
    // A 400 × 300 picture in a 200 × 200 box has ratios 0.5 and 0.67; 0.5 gives 200 × 150, so
    // neither side overflows.
    const double scale = std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    return {static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))};
}

TMediaRunResult OutputMedia(const TMediaNode &node, const TMediaSource &source, const TChartPicture &picture,
                            const TMediaProgress &progress)
{
    if (node.Template.empty()) throw Exception("出力する媒体を選択してください。");
    CheckTemplateFormat(node.Template);
    const std::string output = MakeTempFileName("mbxlstmp", ".xlsx");
    try {
        // A failed command returns normally with Error set, so its partly filled file is kept;
        // only an exception leads to the removal below.
        return FillTemplate(node.Template, output, source, picture, progress);
    } catch (...) {
        fs::remove(output);
        throw;
    }
}

} // namespace mirume
