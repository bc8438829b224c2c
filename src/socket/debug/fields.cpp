/*
 * Prints one value as one line: its path, its name padded to 28 columns, then a pointer or an
 * unsigned number.
 */
#include "socket/debug/fields.h"

void zant::ShowValue(const char* name, FieldValue value, const char* path) {
  if (value.isPointer) return ZANT_SHOW("\r\n %s%-28s = %p", path, name, value.pointer);
  ZANT_SHOW("\r\n %s%-28s = %u", path, name, value.number);
}
