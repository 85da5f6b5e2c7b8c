// The busy requests of the application: each Begin shows the system's wait
// cursor and counts, each End takes one back and removes the cursor.
// Callers pair them around long database work (sorting, copying, deleting).
#pragma once

class WaitCursor {
 public:
  WaitCursor() = default;
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // Ends every outstanding request.
  ~WaitCursor() { EndAll(); }

  void Begin();
  void End();
  void EndAll();
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

// Shows the wait cursor for the life of the object.
class BusyScope {
 public:
  explicit BusyScope(WaitCursor& cursor) : cursor_(cursor) { cursor_.Begin(); }
  ~BusyScope() { cursor_.End(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  WaitCursor& cursor_;
};
