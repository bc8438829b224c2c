// After a call upward, a pooled record may have been freed or even reused. A watch tells.
#pragma once

#include <cstdint>

namespace ua {

// For a record with `bIsUsed` and an `ulGeneration` that rises whenever it is freed.
template <typename Record>
class Watch {
 public:
  explicit Watch(Record& record) : record_(&record), generation_(record.ulGeneration) {}

  // Whether it is still the same live record.
  explicit operator bool() const { return record_->bIsUsed && record_->ulGeneration == generation_; }
  Record& operator*() const { return *record_; }
  Record* operator->() const { return record_; }

 private:
  Record* record_;
  uint32_t generation_;
};

}  // namespace ua
