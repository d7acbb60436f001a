// media/xlsx/xlsxerror.h — a workbook package that cannot be read or written: the message names
// the file and, where there is one, the part inside it.
#pragma once

// lower layers
#include "core/exceptions.h"

namespace mirume {

class EXlsxError : public Exception
{
public:
    explicit EXlsxError(std::string message);
};

} // namespace mirume
