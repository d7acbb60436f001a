// own
#include "media/xlsx/xlsxerror.h"

namespace mirume {

// Hands the message and its own type name to Exception.
EXlsxError::EXlsxError(std::string message) : Exception(std::move(message), "EXlsxError") {}

} // namespace mirume
