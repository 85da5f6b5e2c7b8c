// The subcommands of device-pim. Each takes the arguments after its name
// and returns the program's exit status: 0 done, 1 failed, 2 bad usage.
// Messages go to standard error prefixed "device-pim: ".
#pragma once

#include <string>
#include <vector>

int RunImportVCard(const std::vector<std::string>& args);
int RunAddContact(const std::vector<std::string>& args);
int RunAddAppointment(const std::vector<std::string>& args);
int RunAddTask(const std::vector<std::string>& args);
int RunList(const std::vector<std::string>& args);
int RunDelete(const std::vector<std::string>& args);
int RunAddJournalEntry(const std::vector<std::string>& args);
int RunRegister(const std::vector<std::string>& args);

// Shared by the subcommands.
int Fail(const std::string& message);   // prints, returns 1
int Usage(const std::string& message);  // prints, returns 2
// A decimal or 0x-hexadecimal object identifier; false for anything else
// (and for 0).
bool ParseOid(const std::string& text, unsigned* oid);
