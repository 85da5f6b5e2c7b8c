/*
 * Registers named methods in an ordered map and looks them up by name; Register refuses invalid
 * names, empty functions and names already present, keeping the first.
 */
#include "platform/sync/wire/method_table.h"

#include "platform/sync/wire/messages.h"

namespace wire {

bool MethodTable::Register(std::string_view name, Method method) {
  if (!IsValidMethodName(name) || !method) return false;
  return methods_.emplace(std::string(name), std::move(method)).second;
}

const MethodTable::Method* MethodTable::Find(std::string_view name) const {
  const auto found = methods_.find(name);
  return found == methods_.end() ? nullptr : &found->second;
}

}  // namespace wire
