// app/export/recordfile.h — the record table written to a file in the form its extension names:
// CSV, or a new .xlsx workbook whose header row is bold and frozen and whose figures are number
// cells showing the decimals the table's text has. Qt-free; the file menu's 書き出し and
// `mirume export` both write through it.
#pragma once

// std
#include <string>

namespace mirume {

class TRecordTable;

// ".csv" or ".xlsx" in any letter case; any other extension throws Exception naming it, before
// anything is written. Either form replaces the file atomically: a failure leaves an existing
// file as it was.
void WriteRecordTable(const TRecordTable &table, const std::string &path);
// The table's sheet ("食事記録" for a record) with its header and rows, written row by row.
void WriteRecordXlsx(const TRecordTable &table, const std::string &path);

} // namespace mirume
