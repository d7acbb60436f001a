// app/clientscommand.h — `mirume clients [--database URL] list|import|history|export|backup`:
// the client register without a window, through the same register and import the 相談者
// window uses.
#pragma once

// std
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

struct TClientsOptions
{
    std::string Database;             // --database URL; empty: the setting, else the data folder's file
    std::string Action;               // list, import, history, export, backup
    std::vector<std::string> Targets; // import: files and folders; history: CLIENT; export: CLIENT VISIT
    std::string Output;               // export, backup: -o FILE
    bool Json = false;                // history --json
};

// The arguments after "clients". An unknown action or option, or missing arguments, throw
// Exception with a Japanese message.
TClientsOptions ParseClientsOptions(const std::vector<std::string> &args);

// 0; 1 after an error written to err, or when import listed files it could not read (the
// others are imported).
int RunClientsCommand(const TClientsOptions &options, const std::string &dataDirOption, std::ostream &out,
                      std::ostream &err);

} // namespace mirume
