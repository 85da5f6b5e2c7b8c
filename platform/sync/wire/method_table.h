// The methods a server answers: a name, and a function from the request's
// payload to a status and reply payload. Code that serves something over
// the wire registers its methods here before the server starts.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/sync/wire/frame.h"

namespace wire {

class MethodTable {
 public:
  // Returns the method's status; *output (empty on entry) is the reply
  // payload, sent whatever the status. A method that throws answers E_FAIL.
  using Method = std::function<HRESULT(const Bytes& input, Bytes* output)>;

  // False when the name is not a valid method name (messages.h) or is
  // already taken.
  bool Register(std::string_view name, Method method);
  // Null when no method has that name. Valid until the next Register.
  const Method* Find(std::string_view name) const;

 private:
  std::map<std::string, Method, std::less<>> methods_;
};

}  // namespace wire
