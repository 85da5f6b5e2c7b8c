// The subcommands of desktop-pim. Each takes the open store and the
// arguments after its name, and returns the program's exit status: 0 done,
// 1 the store failed, 2 bad input (usage, a value, an unknown EntryID, a
// file that cannot be read). Messages go to standard error prefixed
// "desktop-pim: ", one line each.
#pragma once

#include <string>
#include <vector>

#include "platform/outlook/store/pim_store.h"

namespace desktop_pim {

int RunList(outlook::PimStore& store, const std::vector<std::string>& args);
int RunShow(outlook::PimStore& store, const std::vector<std::string>& args);
int RunAdd(outlook::PimStore& store, const std::vector<std::string>& args);
int RunAddContact(outlook::PimStore& store, const std::vector<std::string>& args);
int RunEdit(outlook::PimStore& store, const std::vector<std::string>& args);
int RunDelete(outlook::PimStore& store, const std::vector<std::string>& args);
int RunExport(outlook::PimStore& store, const std::vector<std::string>& args);
int RunImport(outlook::PimStore& store, const std::vector<std::string>& args);

int Fail(const std::string& message);      // prints, returns 1
int BadInput(const std::string& message);  // prints, returns 2

}  // namespace desktop_pim
