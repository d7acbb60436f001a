// masters/mastersaving.h — how an edited master reaches the data folder and comes back: the
// file is replaced atomically, then the in-memory list is read again from it, so what the run
// holds is what the next start will read. A write that fails leaves the file and the list as
// they were and passes the file's error on, prefixed with which master it was.
#pragma once

// lower layers
#include "core/exceptions.h"
#include "core/idsetlist.h"
#include "foods/recipe.h"
#include "model/cdvalue.h"
#include "model/masterfiles.h"
#include "model/yearsoldservbean.h"

// std
#include <functional>
#include <string>

namespace mirume {

// A master that could not be written; the file and the list are as they were.
class EMasterWriteError : public Exception
{
public:
    using Exception::Exception;
};

// Runs a write; its error comes back as EMasterWriteError "<what>を保存できませんでした。元のマスタはそのままです。"
// followed by the file's own message.
void WriteMaster(const char *what, const std::function<void()> &write);

// The dish master alone, then read back.
void ReplaceCookMaster(const std::string &dataFolder, const TCookList &edited, TCookList &cooks);
// The dish master with its recipes, replaced as one group: after a kill at any moment both
// files are the old ones or both the new ones, so no recipe outlives or precedes its dish.
void ReplaceDishMasters(const std::string &dataFolder, const TCookList &editedCooks, const TRecipeMaster &editedRecipes,
                        TCookList &cooks, TRecipeMaster &recipes);
// Both files as one: a failure or a kill leaves both old or both new.
void ReplaceClassMasters(const std::string &dataFolder, const TIdSetStringList &edited, TIdSetStringList &classes);
void ReplaceYearsOldServ(const std::string &dataFolder, const TYearsOldServList &edited, TYearsOldServList &rows);
void ReplaceCommentClasses(const std::string &dataFolder, const TCdValueList &edited, TCdValueList &classes);

} // namespace mirume
