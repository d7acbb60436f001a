// core/rowerror.h — the error a grid's save reports for one row: the row to make current
// and the message the user sees, already wrapped in the window's row sentence.
#pragma once

// lower layers
#include "core/exceptions.h"

// std
#include <string>

namespace mirume {

class EMasterRowError : public Exception
{
public:
    EMasterRowError(int row, std::string message) : Exception(std::move(message)), FRow(row) {}
    // Grid row (1 is the first data row) whose first column becomes current.
    int Row() const noexcept { return FRow; }

    // The two sentences the master windows wrap a failed check in:
    // "<row>行めの解析中に例外が発生しました。\r\n<type>:<message>" (dish master) and
    // "<row>行めの処理で例外が発生しました。\r\n<type><separator><message>" (class masters).
    static EMasterRowError Parsing(int row, const Exception &cause);
    static EMasterRowError Processing(int row, const Exception &cause, const char *separator);

private:
    int FRow;
};

} // namespace mirume
