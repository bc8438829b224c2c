/*
 * Lets the socket component handle reference-counted strings as its packets: reading one lends out
 * its bytes, and copying one takes another reference, handed out as a raw pointer that
 * SS_ReleaseRefStr must give back.
 */
#include "transport/dispatcher/socket_porting.h"

#include "base/ref_string.h"
#include "platform/os/directory.h"

uint32_t SS_GetRefStrDataAndLen(uint32_t /*packetLength*/, void* packet, uint32_t* length, const uint8_t** data,
                                void* /*vrf*/) {
  if (packet == nullptr || length == nullptr || data == nullptr) return kSipFailure;
  const auto* text = static_cast<const SipRefString*>(packet);
  *length = SipSmGetLenFromRefString(text);
  *data = reinterpret_cast<const uint8_t*>(SipSmGetDataFromRefString(text));
  return kSipOk;
}

uint32_t SS_CopyRefStr(uint32_t /*packetLength*/, void* packet, void** copy, void* /*vrf*/) {
  if (copy == nullptr) return kSipFailure;
  *copy = SipSmShareRefString(static_cast<SipRefString*>(packet)).release();
  return *copy != nullptr ? kSipOk : kSipFailure;
}

uint32_t SS_ReleaseRefStr(void* packet, void* /*vrf*/) {
  // Adopts the raw pointer, so the reference is dropped when this goes out of scope, after the
  // result is known.
  const SipRefStringPtr released(static_cast<SipRefString*>(packet));
  return released ? kSipOk : kSipFailure;
}

bool SS_IsDir(const std::string& path) { return path.ends_with('/') || OsIsDirectory(path); }
