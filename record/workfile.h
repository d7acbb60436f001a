// record/workfile.h — the save file (.mls): the interview, the METs activities, the
// menu of all days and the advice texts, in the profile (INI) format, CP932. No widget: the
// main window and the command line load the same way.
#pragma once

// std
#include <string>
#include <vector>

namespace mirume {

class TInterviewModel;
class TMETsModel;
class TMenuModel;
struct TSettings;

// The working state; the caller owns all three, which the references let the calls change.
struct TWorkState
{
    TInterviewModel &Interview;
    TMETsModel &METs;
    TMenuModel &Menu;
};

// Writes every key into the file, keeping what the file holds beyond them (the keys of days a
// shorter menu no longer has stay). The file is replaced atomically; nothing is written when a
// text cannot be stored in CP932 or an existing file cannot be read (its message names it).
// Advice texts go under "Advice" (id 0) and "Advice" + id, every id from 0 to the highest
// stored one in order, empty where none is stored; advice keys of the file beyond that go.
void SaveWorkFile(const std::string &path, const TWorkState &work);

// Reads the whole file before anything changes: a missing file, one that is not CP932, one
// without any section of a save file, or counts beyond what the file can hold throw with a
// Japanese message and leave the working state exactly as it was. Values that cannot be
// converted take their defaults ("Calc" outside 0..2 takes the settings' method). Then the
// fields are set in the interview's order, target texts last, so its rules run as if typed.
// A recalculation that fails on the way (a faulty target table) does not stop the load: its
// message is returned, once, and the file's values still arrive.
std::vector<std::string> LoadWorkFile(const std::string &path, const TWorkState &work, const TSettings &settings);

// The record as a save file holds it, in one text: two states save the same keys exactly when
// their snapshots are equal, which is how the main window knows the record was changed.
// EEncodingError for a text no save file can hold.
std::string WorkSnapshot(const TInterviewModel &interview, const TMETsModel &mets, const TMenuModel &menu);
// Whether the record's snapshot would equal this one, without making it: the comparison after
// every change holds no second copy of a long menu. Throws as WorkSnapshot does.
bool MatchesSnapshot(const std::string &snapshot, const TInterviewModel &interview, const TMETsModel &mets,
                     const TMenuModel &menu);

// A new work: the interview reset, the METs grid back to its header and one empty row, one
// empty day and no advice.
void ClearWork(const TWorkState &work);

} // namespace mirume
