/*
 * Decodes packed binary bodies field by field through a cursor that moves on with each read, so
 * the order of the reads is the layout of the body. The cursor remembers an overrun, which lets a
 * decoder read several fields and test once before it trusts them. Byte order differs by width:
 * 32-bit numbers come lowest byte first, 16-bit ones highest first.
 */
#include "app/subscription/bodies/yeb.h"

#include <climits>

#include "host/log.h"
#include "platform/os/address.h"
#include "platform/util/result.h"
#include "platform/util/text.h"

namespace {

// These bytes are passed over without being looked at.
constexpr size_t kDirectoryHeaderSize = 8;

// Reading past the end gives zeros and empty texts, and is remembered.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes) : rest_(bytes) {}

  bool AtEnd() const { return rest_.empty(); }
  bool Overran() const { return overran_; }

  std::string_view Bytes(size_t count) {
    // Once set, the flag stays. The remaining bytes are dropped too, so a short read later cannot
    // pick up the middle of a field that was cut.
    overran_ |= count > rest_.size();
    const std::string_view bytes = overran_ ? std::string_view() : rest_.substr(0, count);
    rest_.remove_prefix(overran_ ? rest_.size() : count);
    return bytes;
  }
  uint8_t Byte() {
    const std::string_view byte = Bytes(1);
    return byte.empty() ? 0 : static_cast<uint8_t>(byte[0]);
  }
  uint16_t BigEndian16() {
    // The high byte needs a statement of its own, because the operands of | may be evaluated in
    // either order. 01 02 gives 258.
    const uint8_t high = Byte();
    return static_cast<uint16_t>(high << CHAR_BIT | Byte());
  }
  uint32_t LittleEndian32() {
    uint32_t value = 0;
    // The first byte is the lowest: 01 02 00 00 gives 513. Widening before the shift keeps the top
    // byte out of an int's sign bit.
    for (size_t i = 0; i < sizeof value; ++i) value |= uint32_t{Byte()} << i * CHAR_BIT;
    return value;
  }
  // After a byte with its length.
  std::string_view Text() { return Bytes(Byte()); }

 private:
  std::string_view rest_;
  bool overran_ = false;
};

std::string ReadAddress(ByteCursor& in) {
  // Any value but 0 means an IPv6 address.
  const bool isIpv4 = in.Byte() == 0;
  const std::string_view bytes = in.Bytes(isIpv4 ? kIpv4Size : kIpv6Size);
  return ZELM_Inet_Ntop(isIpv4 ? OsIpFamily::V4 : OsIpFamily::V6,
                        {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace

uint32_t sipSubProcessQZYebOnlineBody(std::string_view bytes, SipYebOnlineList& list) {
  ByteCursor in(bytes);
  const uint32_t error = in.LittleEndian32();
  if (error != 0) {
    APP_LOG_ERROR("Online notify error [%u]", error);
    return kFailed;
  }
  list.bIsLastPack = in.Byte() != 0;
  const uint16_t announced = in.BigEndian16();
  // The header takes 4 + 1 + 2 = 7 bytes. Testing here keeps a cut one from passing as an empty
  // list.
  if (in.Overran()) return kFailed;
  APP_LOG_DEBUG("Online notify ulErrCode[%u] bIsLastPack[%u] uContactCount[%u]", error, list.bIsLastPack, announced);

  // The size of the list itself is the counter, so entries that it already holds count towards the
  // number announced.
  while (list.astContacts.size() < announced) {
    // Braced initialisers run from left to right, which puts the length before the two state
    // bytes. An account of 3 characters thus takes 6 bytes in all.
    SipYebOnlineContact contact = {.ucAccountLen = in.Byte(), .aucState = {in.Byte(), in.Byte()}};
    CopyText(contact.aszAccount, in.Bytes(contact.ucAccountLen));
    if (in.Overran()) break;
    list.astContacts.push_back(contact);
  }
  APP_LOG_DEBUG("uContactCount:%zu", list.astContacts.size());
  return kOk;
}

uint32_t sipSubProcessQZYebNetAddrBody(std::string_view bytes, SipEUANetAddr& directory) {
  ByteCursor in(bytes);
  in.Bytes(kDirectoryHeaderSize);
  directory.eEUAType = SIP_E_EUA_FTP;
  CopyText(directory.acAddr, ReadAddress(in));
  CopyText(directory.acUserName, in.Text());
  const std::string_view password = in.Text();
  directory.uiLen = static_cast<uint32_t>(password.size());
  CopyText(directory.acPassword, password);
  CopyText(directory.acPath, in.Text());
  CopyText(directory.acExtra, in.Text());
  directory.bFlag = in.Byte() != 0;
  // A text at the end, if there is one, replaces the address read above. An overrun leaves the
  // cursor at its end, so it does not lead in here.
  if (!in.AtEnd()) CopyText(directory.acAddr, in.Text());
  if (in.Overran()) return kFailed;
  APP_LOG_DEBUG("Corp Dir Server ip:%s, name:%s, path:%s", directory.acAddr, directory.acUserName, directory.acPath);
  return kOk;
}

std::optional<uint8_t> sipSubProcessAuthTypeBody(std::string_view bytes) {
  ByteCursor in(bytes);
  // A block with a 16-bit length comes before the type: 00 02, two bytes, then 05 gives 5.
  in.Bytes(in.BigEndian16());
  const uint8_t type = in.Byte();
  // A type of 0 is a value like any other, so only the overrun tells that it is missing.
  return in.Overran() ? std::nullopt : std::optional(type);
}
