// model/masterfiles.h — the TAB-separated text masters of the data folder: CP932, CR LF when
// written (CR LF, LF or CR when read). Every reader message names the line, counted from 1.
#pragma once

// own
#include "model/cdvalue.h"
#include "model/cookbean.h"
#include "model/yearsoldservbean.h"

// lower layers
#include "core/idsetlist.h"

// std
#include <memory>
#include <string>
#include <vector>

namespace mirume {

inline constexpr const char *ClassMasterFileName = "ClassMaster.txt";
inline constexpr const char *DivisionMasterFileName = "DivisionMaster.txt";
inline constexpr const char *CookMasterFileName = "CookMaster.txt";
inline constexpr const char *YearsOldServFileName = "YearsOldServ.txt";
inline constexpr const char *CommentClassFileName = "CommentClass.txt";
inline constexpr const char *METsMasterFileName = "METsMaster.txt";
// Recipes and readings of the dishes; read and written by the foods layer.
inline constexpr const char *RecipeMasterFileName = "RecipeMaster.txt";

using TCookList = std::vector<std::unique_ptr<TCookBean>>;

// Readers. A file that cannot be opened throws EInOutError naming the path; a bad line throws
// with the line number; what was read before the bad line stays in the list.

// Adds every class under (code, 0), then every division under (class, division); the set is
// not cleared first. A division whose class is not in the set fails.
void LoadClassMasters(const std::string &classPath, const std::string &divisionPath, TIdSetStringList &classes);
// Appends every dish, then sorts the whole list stably by class, division and dish code.
// A bad line fails as "料理マスタの<n>行め: <text>" and leaves the list unsorted.
void LoadCookMaster(const std::string &path, TCookList &cooks);
// Clears the list, then appends every line in file order; this file has no comment lines.
// A file without rows, or with a row of less energy than the one before it, fails.
void LoadYearsOldServ(const std::string &path, TYearsOldServList &rows);
// A missing file changes nothing; otherwise clears the list and appends every entry.
void LoadCommentClasses(const std::string &path, TCdValueList &classes);

// Writers: each writes the whole file atomically. A text CP932 cannot hold, or a TAB or line
// break inside a name, throws before any file is touched.

// (c, 0) to ClassMaster.txt as "c TAB name", (c, d) to DivisionMaster.txt as "c TAB d TAB name",
// both in dataFolder and as one group (core/filegroup): a kill leaves both old or both new.
void SaveClassMasters(const std::string &dataFolder, const TIdSetStringList &classes);
// The file's bytes (CP932); throws as SaveCookMaster does, before anything is written.
std::string FormatCookMaster(const TCookList &cooks);
void SaveCookMaster(const std::string &path, const TCookList &cooks);
// Every line ends with a TAB after the fifth serving.
void SaveYearsOldServ(const std::string &path, const TYearsOldServList &rows);
void SaveCommentClasses(const std::string &path, const TCdValueList &classes);

} // namespace mirume
