// own
#include "media/mediafolder.h"

// lower layers
#include "core/asciicase.h"
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/inifile.h"

// std
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace mirume {

namespace fs = std::filesystem;

// Turns a directory tree into nodes to pick from and runs one picked template into a new workbook.
// AddMediaNodes gives a template two paths: Path, without extension, from which PreviewFile and
// DescriptionText build the names of its companion files, and Template, which OutputMedia fills.
// HandoutOutputPath proposes a name not yet taken, and OutputMedia deletes what a failed run left
// there only if nothing existed before. The functions share no state in memory; the chosen output
// folder is kept in the settings file.
std::string MediaFolder(const std::string &resourceFolder)
{
    return JoinPath(resourceFolder, "Media");
}

std::vector<TMediaNode> AddMediaNodes(const std::string &folder, int &templates)
{
    std::vector<TMediaNode> folders, files;
    std::error_code error;
    std::vector<fs::directory_entry> entries;
    // The error_code overloads end the loop instead of throwing, so a folder that is missing or
    // can't be read gives whatever was listed until then.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    // The listing order of the file system is no order at all; names are.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry &entry : entries) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory(error)) {
            // Counted separately for each sub-folder, so one with no template at any depth is
            // dropped from the tree.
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
        // For a.xls and a.xlsx the sort puts a.xls first; a.xlsx then replaces its Template, and
        // the pair counts once in templates.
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
    // A 400×200 picture in a 300×300 box has ratios 0.75 and 1.5; 0.75 gives 300×150.
    const double scale = std::min(static_cast<double>(boxWidth) / width, static_cast<double>(boxHeight) / height);
    return {static_cast<int>(std::lround(width * scale)), static_cast<int>(std::lround(height * scale))};
}

std::string HandoutOutputPath(const std::string &folder, const std::string &handout, const std::string &person,
                              const std::string &isoDate)
{
    std::string name = handout;
    std::string who = person;
    // Strings, not characters, because the ideographic space takes several bytes in UTF-8.
    for (const std::string blank : {" ", "\t", "\u3000"})
        for (std::size_t at; (at = who.find(blank)) != std::string::npos;) who.erase(at, blank.size());
    if (!who.empty()) name += "_" + who;
    name += "_" + isoDate;
    // Runs before the folder is joined on, so its separators survive. The unsigned cast keeps
    // UTF-8 bytes from 0x80 up from comparing as negative and becoming "_".
    for (char &c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    std::string path = JoinPath(folder, name + ".xlsx");
    // The symlink test makes a link whose target is gone count as taken too.
    for (int n = 2; FileExists(path) || fs::is_symlink(path); ++n) path = JoinPath(folder, name + " (" + std::to_string(n) + ").xlsx");
    return path;
}

std::string ReadMediaOutputFolder(const std::string &settingsPath)
{
    try {
        return TIniFile(settingsPath).ReadString("Media", "OutputFolder", "");
    } catch (const Exception &) {
        return {};   // an unreadable settings file is reported where it is loaded
    }
}

void WriteMediaOutputFolder(const std::string &settingsPath, const std::string &folder)
{
    TIniFile ini(settingsPath);
    ini.WriteString("Media", "OutputFolder", folder);
    ini.UpdateFile();
}

TMediaRunResult OutputMedia(const TMediaNode &node, const TMediaSource &source, const TChartPicture &picture,
                            const std::string &outputPath, const TMediaProgress &progress)
{
    if (node.Template.empty()) throw Exception("出力する媒体を選択してください。");
    CheckTemplateFormat(node.Template);
    // Must be asked before filling: afterwards a partial output can't be told from a file that was
    // already there.
    const bool existed = FileExists(outputPath);
    try {
        return FillTemplate(node.Template, outputPath, source, picture, progress);
    } catch (...) {
        if (!existed) fs::remove(outputPath);
        throw;
    }
}

} // namespace mirume
