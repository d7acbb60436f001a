// Any bytes as a workbook: opening, reading every cell of the active sheet, writing one and
// saving must end in a result or an EXlsxError-family exception, within the package limits.

// lower layers
#include "core/exceptions.h"
#include "media/xlsx/workbook.h"
#include "media/xlsx/worksheet.h"

// std
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        mirume::TWorkbook book(std::string(reinterpret_cast<const char *>(data), size), "fuzz.xlsx");
        mirume::TWorksheet &sheet = book.ActiveSheet();
        for (const mirume::TCellRef cell : sheet.Cells()) (void)sheet.CellText(cell);
        sheet.SetText({2, 2}, "記入");
        sheet.InsertPicture("\x89PNG", sheet.RangeRect(sheet.MergeAreaOf({1, 1})), "p");
        (void)book.SaveToBytes();
    } catch (const mirume::Exception &) {
    }
    return 0;
}
