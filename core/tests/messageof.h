// core/tests/messageof.h — the message of whatever a call throws, for table tests that
// compare messages verbatim.
#pragma once

// lower layers
#include "core/exceptions.h"

// std
#include <string>

namespace mirume {

// The message of the E the call throws; "" when it returns normally. Any other
// exception type passes through and fails the test.
template <class E = Exception, class F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const E &e) {
        return e.Message();
    }
    return "";
}

} // namespace mirume
