// A record as the store reads it: one buffer of CEPROPVAL records with the
// texts and bytes they point to, freed with LocalFree when the object goes.
#pragma once

#include "platform/objectstore/cedb_types.h"
#include "platform/objectstore/local_alloc.h"

class RecordBuffer {
 public:
  RecordBuffer() = default;
  ~RecordBuffer() { Reset(); }
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  void Reset() {
    LocalFree(data_);
    data_ = nullptr;
    count_ = 0;
  }
  // For ReadRecord to fill; Reset first.
  LPBYTE* buffer() { return &data_; }
  WORD* count() { return &count_; }

  WORD size() const { return data_ == nullptr ? 0 : count_; }
  const CEPROPVAL& operator[](WORD i) const { return reinterpret_cast<const CEPROPVAL*>(data_)[i]; }
  // The value of the property, or null when the record does not hold it.
  const CEPROPVAL* Find(CEPROPID id) const {
    for (WORD i = 0; i < size(); ++i) {
      const CEPROPVAL& v = (*this)[i];
      if (v.propid == id && (v.wFlags & CEDB_PROPNOTFOUND) == 0) return &v;
    }
    return nullptr;
  }

 private:
  LPBYTE data_ = nullptr;
  WORD count_ = 0;
};
