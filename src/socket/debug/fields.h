// Printing a record field by field, from a list of its fields.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "socket/core/log.h"

namespace zant {

struct FieldValue {
  FieldValue(uint32_t value) : number(value) {}
  FieldValue(const void* value) : pointer(value), isPointer(true) {}

  uint32_t number = 0;
  const void* pointer = nullptr;
  bool isPointer = false;
};

template <typename Record>
struct Field {
  const char* name;
  FieldValue (*read)(const Record&);
};

// One line. `path` names the pointer through which the record was reached, if there is one.
void ShowValue(const char* name, FieldValue value, const char* path = "");

template <typename Record>
void ShowFields(const Record& record, std::type_identity_t<std::span<const Field<Record>>> fields,
                const char* path = "") {
  for (const Field<Record>& field : fields) ShowValue(field.name, field.read(record), path);
}

}  // namespace zant

// A row of a list of fields. The field is shown under its own name.
#define ZANT_FIELD(member)                                                                       \
  {                                                                                              \
#member, [](const auto& record) { return zant::FieldValue(zant::Printable(record.member)); } \
  }
