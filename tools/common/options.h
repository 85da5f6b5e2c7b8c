// Command-line options of one subcommand: "--name value", "--name=value"
// and bare flags, with positional arguments kept in order.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Options {
 public:
  // Fails (false, message in *error) on an option not in `valued` or
  // `flags`, or a valued option without its value.
  bool Parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
             const std::set<std::string>& flags, std::string* error);

  // The last value given for the option.
  std::optional<std::string> Value(const std::string& name) const;
  // Every value given for an option that may repeat, in order.
  std::vector<std::string> Values(const std::string& name) const;
  bool Flag(const std::string& name) const { return flags_.count(name) != 0; }
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::set<std::string> flags_;
  std::vector<std::string> positional_;
};

// Whether a program's arguments ask for its usage text (--help or -h
// anywhere).
bool AsksForHelp(const std::vector<std::string>& args);
