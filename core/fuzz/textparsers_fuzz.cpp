// Feeds arbitrary bytes to the text readers of profile files, masters and number fields:
// each must end in a value or one of the system's own exceptions, never a crash.

// own
#include "core/base64.h"
#include "core/datenum.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/inifile.h"
#include "core/numberformat.h"

// std
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace mirume;
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    (void)EncodeBase64(DecodeBase64(bytes));
    for (std::string_view line : SplitLines(bytes)) (void)SplitTabFields(line);
    if (const auto value = TryParseCurrency(bytes)) (void)FormatFixed(*value, 2), (void)ShortestDecimal(*value);
    if (const auto value = TryParseReal(bytes)) (void)FormatFixed(*value, 3), (void)ShortestDecimal(*value);
    (void)TryParseInt(bytes);
    try {
        (void)FormatShortDate(ParseShortDate(bytes));
    } catch (const Exception &) {
    }

    // The profile reader takes a path: the bytes go through a real file.
    static const std::string path = MakeTempFileName("fuzzini");
    try {
        WriteFileAtomic(path, bytes);
        TIniFile ini(path);
        for (const std::string &section : ini.ReadSections())
            for (const std::string &key : ini.ReadSection(section)) {
                (void)ini.ReadString(section, key, "");
                (void)ini.ReadInteger(section, key, 0);
            }
        // What the piecewise reader keeps reads as the whole read has it.
        const TIniFile kept = TIniFile::ReadKeys(path, {[](std::string_view) { return true; },
                                                        [](std::string_view, std::string_view) { return true; }});
        for (const std::string &section : kept.ReadSections())
            for (const std::string &key : kept.ReadSection(section))
                if (kept.ReadString(section, key, "") != ini.ReadString(section, key, "<none>")) __builtin_trap();
        ini.WriteString("Fuzz", "Key", "値");
        ini.UpdateFile();
    } catch (const Exception &) {
    }
    return 0;
}
