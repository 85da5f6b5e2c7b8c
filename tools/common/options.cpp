/*
 * Sorts a subcommand's arguments into positional words, bare flags and named values, collecting
 * repeated values per name in the order given. Parse must run before the accessors, and it stops
 * at the first error while keeping whatever it gathered up to that point.
 */
#include "tools/common/options.h"

bool Options::Parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
                    const std::set<std::string>& flags, std::string* error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything shorter than three characters, such as "-h", "-" or "--", counts as positional.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      positional_.push_back(arg);
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    // A flag written with "=" is not taken as a flag; it is accepted only when the same name is
    // also valued.
    if (flags.count(name) != 0 && eq == std::string::npos) {
      flags_.insert(name);
    } else if (valued.count(name) != 0) {
      if (eq != std::string::npos) {
        values_[name].push_back(arg.substr(eq + 1));
      } else if (i + 1 < args.size()) {
        // The next argument is consumed as the value even if it starts with "--".
        values_[name].push_back(args[++i]);
      } else {
        *error = "option --" + name + " needs a value";
        return false;
      }
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

std::optional<std::string> Options::Value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  // A name's vector is only ever created by a push_back, so back() always has an element here.
  return it->second.back();
}

std::vector<std::string> Options::Values(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}
