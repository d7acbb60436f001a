// core/filegroup.h — several files of one folder replaced as one: after a kill at any moment,
// once the folder has been completed, every file of the group is old or every one is new.
#pragma once

// std
#include <string>
#include <utility>
#include <vector>

namespace mirume {

// A file of the group: its plain name inside the folder and its new content.
using TGroupFile = std::pair<std::string, std::string>;

// Stages every file beside its target and syncs it, then writes the folder's commit marker,
// renames the staged files over their targets and removes the marker. A failure before the
// marker (a full disk, a folder in a target's place, a read-only target) leaves every file as
// it was and throws EInOutError naming the file; once the marker is written the group is
// decided, and what a kill or a failed rename leaves undone is finished by the next
// CompleteFileGroup.
void WriteFileGroup(const std::string &folder, const std::vector<TGroupFile> &files);

// Finishes a group write that was cut short: with the marker present, the staged files still
// there replace their targets; without it, staged files of an unfinished group are removed.
// Readers of a folder written this way call it first. Returns the names it replaced.
std::vector<std::string> CompleteFileGroup(const std::string &folder);

} // namespace mirume
