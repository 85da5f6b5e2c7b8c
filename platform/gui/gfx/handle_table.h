// A table that hands out 32-bit ids for objects it owns. Callers keep ids,
// never pointers: a deleted object's id looks up as null, and the generation
// count in the id keeps a reused slot from answering to an old id.
//
// Id layout:  bits 28..31  kind tag (1..15; tells fonts from brushes from DCs)
//             bits 16..27  generation of the slot (1..4095, wraps)
//             bits  0..15  slot number + 1
// 0 is never a valid id. Tags 1..7 belong to the drawing layer (see
// HandleKind below); 8..15 are free for the window manager's own tables.
//
// Not thread-safe by itself; the owner guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace gfx {

enum class HandleKind : std::uint32_t {
  kNone = 0,
  kFont = 1,
  kBrush = 2,
  kPen = 3,
  kBitmap = 4,
  kDc = 5,
  kImageList = 6,
  kRegion = 7,
};

inline constexpr std::uint32_t HandleTag(std::uint32_t id) { return id >> 28; }

template <typename T>
class HandleTable {
 public:
  // tag: 1..15, stored in every id. reuse_after: a freed slot is handed out
  // again only once more than this many slots are free, which spreads reuse
  // over many slots so one slot's generation wraps far less often.
  explicit HandleTable(std::uint32_t tag, std::size_t reuse_after = 64) : tag_(tag), reuse_after_(reuse_after) {}

  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  // Takes ownership and returns the new id, or 0 when object is null or all
  // 65535 slots are taken.
  std::uint32_t Add(std::unique_ptr<T> object) {
    if (!object) return 0;
    std::size_t slot;
    if (free_.size() > reuse_after_ || (!free_.empty() && slots_.size() >= kMaxSlots)) {
      slot = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kMaxSlots) {
      slot = slots_.size();
      slots_.push_back(Slot{});
    } else {
      return 0;
    }
    slots_[slot].object = std::move(object);
    ++live_;
    return MakeId(slot, slots_[slot].generation);
  }

  // The object for id, or nullptr when id is 0, dead, or of another kind.
  // The pointer stays valid until the id is removed.
  T* Find(std::uint32_t id) const {
    const Slot* s = SlotFor(id);
    return s ? s->object.get() : nullptr;
  }

  // Removes the object and hands it back; nullptr when id is not live.
  std::unique_ptr<T> Remove(std::uint32_t id) {
    Slot* s = const_cast<Slot*>(SlotFor(id));
    if (s == nullptr) return nullptr;
    std::unique_ptr<T> out = std::move(s->object);
    s->generation = s->generation % kMaxGeneration + 1;
    free_.push_back(static_cast<std::size_t>(id & 0xFFFF) - 1);
    --live_;
    return out;
  }

  // Calls f(id, T&) for every live object.
  template <typename F>
  void ForEach(F&& f) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].object) f(MakeId(i, slots_[i].generation), *slots_[i].object);
    }
  }

  std::size_t Size() const { return live_; }
  std::uint32_t Tag() const { return tag_; }

 private:
  static constexpr std::size_t kMaxSlots = 0xFFFF;
  static constexpr std::uint32_t kMaxGeneration = 0xFFF;

  struct Slot {
    std::unique_ptr<T> object;
    std::uint32_t generation = 1;
  };

  std::uint32_t MakeId(std::size_t slot, std::uint32_t generation) const {
    return (tag_ << 28) | (generation << 16) | static_cast<std::uint32_t>(slot + 1);
  }

  const Slot* SlotFor(std::uint32_t id) const {
    if (HandleTag(id) != tag_) return nullptr;
    std::uint32_t index = id & 0xFFFF;
    if (index == 0 || index > slots_.size()) return nullptr;
    const Slot& s = slots_[index - 1];
    if (!s.object || s.generation != ((id >> 16) & 0xFFF)) return nullptr;
    return &s;
  }

  std::uint32_t tag_;
  std::size_t reuse_after_;
  std::vector<Slot> slots_;
  std::deque<std::size_t> free_;
  std::size_t live_ = 0;
};

}  // namespace gfx
