// model/cdvalue.h — a code and its name (the comment classes).
#pragma once

// std
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TCdValue
{
public:
    int FCd = 0;
    std::string FValue;
};

using TCdValueList = std::vector<std::unique_ptr<TCdValue>>;

} // namespace mirume
