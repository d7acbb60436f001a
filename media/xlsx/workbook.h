// media/xlsx/workbook.h — an Office Open XML workbook (.xlsx) opened from its file: the sheets,
// the active one with its shared strings and number formats, and the package written back with
// only the parts that changed replaced. Qt-free.
#pragma once

// own
#include "media/xlsx/cellstyles.h"

// std
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TContentTypes;
class TWorksheet;
class TZipPackage;

class TWorkbook
{
public:
    // Reads the whole file; EInOutError when it cannot be read, EXlsxError when it is no
    // workbook (not a zip, parts missing or malformed, beyond the package's limits).
    static std::unique_ptr<TWorkbook> Open(const std::string &path);
    // The same over bytes already read; displayName names the file in messages.
    TWorkbook(std::string bytes, std::string displayName);
    ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

public: // queries
    const std::vector<std::string> &SheetNames() const { return FSheetNames; }
    // The sheet of the workbook view's active tab, else the first sheet; loaded on first use.
    TWorksheet &ActiveSheet();
    int ActiveSheetIndex() const { return FActiveIndex; }

public: // commands
    // The package's bytes with every change of the active sheet in it.
    std::string SaveToBytes();
    // SaveToBytes written atomically to path.
    void SaveAs(const std::string &path);

private:
    std::unique_ptr<TZipPackage> FPackage;
    std::unique_ptr<TContentTypes> FContentTypes;
    std::string FWorkbookPart;
    std::vector<std::string> FSheetNames;
    std::vector<std::string> FSheetParts;
    int FActiveIndex = 0;
    std::vector<std::string> FSharedStrings;
    TCellStyles FStyles;
    std::unique_ptr<TWorksheet> FActive;
};

} // namespace mirume
