// testsupport/processrun.h — runs a program the way a user's shell does, keeping its standard
// output and error output apart, for tests that drive the real binary or an outside checker.
#pragma once

// std
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace mirume::test {

struct TProcessRun
{
    int ExitCode = -1;   // -1 when the program could not be started or did not exit normally
    std::string Out;
    std::string Err;
};

// The arguments are quoted one by one; the error output goes through errorFile, which the
// caller's private folder holds.
inline TProcessRun RunProgram(const std::string &program, const std::vector<std::string> &args,
                              const std::string &errorFile)
{
    std::string command = "'" + program + "'";
    for (const std::string &a : args)
        command += " '" + a + "'";
    command += " 2>'" + errorFile + "'";
    TProcessRun run;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.Out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errorFile, std::ios::binary);
    run.Err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return run;
}

} // namespace mirume::test
