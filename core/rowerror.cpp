// own
#include "core/rowerror.h"

namespace mirume {

// Flattens an exception into a row error, copying its class name and message into the text, so the
// cause need not outlive the result.
EMasterRowError EMasterRowError::Parsing(int row, const Exception &cause)
{
    return EMasterRowError(row, std::to_string(row) + "行めの解析中に例外が発生しました。\r\n" + cause.ClassName() +
                                    ":" + cause.Message());
}

EMasterRowError EMasterRowError::Processing(int row, const Exception &cause, const char *separator)
{
    // separator is appended as a C string, so it must not be null.
    return EMasterRowError(row, std::to_string(row) + "行めの処理で例外が発生しました。\r\n" + cause.ClassName() +
                                    separator + cause.Message());
}

} // namespace mirume
