// Writes a small record whose dish names need care in a table file (quotes, line breaks, texts
// a spreadsheet would take for formulas), as CSV and as a workbook,
// for export_check.py to read back with independent readers. Names with a line break cannot
// come from a save file, so the record is made here through the same table code.
//
//   quotednameswriter OUT.csv OUT.xlsx

// own
#include "app/export/recordfile.h"
#include "app/export/recordtable.h"

// lower layers
#include "core/exceptions.h"
#include "interview/interviewmodel.h"
#include "interview/nutritiontargets.h"
#include "model/cookbean.h"
#include "model/settings.h"

// std
#include <iostream>

using namespace mirume;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "使い方: quotednameswriter OUT.csv OUT.xlsx\n";
        return 2;
    }
    try {
        TMenuModel menu;
        // The last five would be formulas to a spreadsheet program reading the CSV.
        const char *names[] = {"鮭, \"塩\"\r\n焼き", "\"引用\"だけ", "改行\nだけ", "前後の 空白 ",
                               "=1+2", "=HYPERLINK(\"http://example.org\")", "+81 3 1234 5678", "-",
                               "@SUM(A1:A2)"};
        int code = 1;
        for (const char *name : names) {
            TCookBean dish;
            dish.FCookCd = code++;
            dish.FCookName = name;
            dish.SetSv(2, 1);
            dish.SetNutrition(14, Currency::FromDouble(1.25));
            menu.AddDish(0, 1, dish);
        }
        TNutritionTargets targets;
        TSettings settings;
        TInterviewModel interview(targets, settings);
        const TYearsOldServList servs;
        const TRecordTable table = TRecordTable::Build(menu, interview, servs);
        WriteRecordTable(table, argv[1]);
        WriteRecordTable(table, argv[2]);
        return 0;
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
    }
    return 1;
}
