// The share of work one process does in the two-process registry test, and
// the check that all of it arrived. Both the test and its helper program run
// the same code, each under its own tag.
#pragma once

#include <functional>
#include <string>

namespace registry_workload {

// Runs `rounds` rounds against the bound registry. Each round creates the
// shared key Shared\Counter\Key<i> (the other process creates the same keys
// at the same time) and stores the tag's number in it, adds the value
// "<tag>-<i>" to Shared, and creates the tag's own key Shared\<tag>\Item<i>
// with a value. After every kRoundsPerPhase rounds (but not after the last)
// it calls meet(), which waits for the other process to reach the same point,
// so that the two run each phase side by side; meet() returns false when the
// other process is gone. Returns "" when every call succeeded, else the first
// failure.
inline constexpr int kRoundsPerPhase = 25;
std::string Run(const std::u16string& tag, int rounds, const std::function<bool()>& meet);

// Checks that every write of Run(tag, rounds) is in the bound registry.
// Returns "" when all is there, else what is missing.
std::string Verify(const std::u16string& tag, int rounds);

}  // namespace registry_workload
