// A component's context: a record in the stack's static memory that may own things.
#pragma once

#include <new>

#include "base/memory.h"

namespace ua {

// Null when memory runs out.
template <typename Record>
Record* NewStaticRecord() {
  void* block = SipMmStaticAlloc(nullptr, sizeof(Record));
  return block != nullptr ? new (block) Record{} : nullptr;
}

template <typename Record>
void DeleteStaticRecord(Record*& record) {
  record->~Record();
  SipMmStaticFree(std::exchange(record, nullptr));
}

}  // namespace ua
