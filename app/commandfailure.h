// app/commandfailure.h — how every sub-command ends on an error: the message on the error
// output and exit code 1, whatever the command was doing.
#pragma once

// std
#include <functional>
#include <ostream>

namespace mirume {

// Runs the command and returns its exit code; an exception it throws is written to err (our
// own errors by their message) and gives 1.
int RunReportingFailure(std::ostream &err, const std::function<int()> &command);

} // namespace mirume
