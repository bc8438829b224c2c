// Most ATM attributes are a row of fields separated by blanks. Each record's grammar is written once, as calls on
// AtmFields, and serves both directions: the reader fills the fields and the writer prints them.
//
// Every field and every separator is one step; the first that fails gives its code and silences the rest.
#pragma once

#include "sdp/core/values.h"
#include "sdp/extensions/atm.h"

namespace sdp {

// The last word of a value runs to the line end; any other to the next space.
enum class AtmPlace : uint8_t { Inner, Last };

class AtmFields {
 public:
  // A word of the table. Where unknown words are kept, one that is not in it makes the whole value text.
  virtual AtmFields& Choice(uint16_t& id, SdpTable table, AtmPlace place = AtmPlace::Inner) = 0;

  // A word that is kept as text when it is not in the table.
  virtual AtmFields& Word(SdpToken& word, SdpTable table, AtmPlace place = AtmPlace::Inner) = 0;

  virtual AtmFields& Text(SdpStr& text, uint32_t charClass, AtmPlace place = AtmPlace::Inner) = 0;
  virtual AtmFields& Sized(SdpSizedNum& number, SdpBase base, uint32_t max, uint32_t min = 0) = 0;
  virtual AtmFields& Plain(uint16_t& number, SdpBase base, uint16_t max) = 0;
  virtual AtmFields& Selections(SdpList<SdpAtmSelElem>& elements, const SdpListLayout& layout) = 0;
  AtmFields& Byte(uint8_t& number);

  // For the reader only: a condition on the fields so far, and the point where an unknown choice takes effect.
  virtual AtmFields& Require(bool) { return *this; }
  virtual AtmFields& FallBack(uint32_t /*step*/, const SdpCharSet& = until::kLineEnd) { return *this; }

  // For the few fields whose codes are out of sequence: these number the next field's step.
  virtual AtmFields& DecodeStep(uint32_t) { return *this; }
  virtual AtmFields& EncodeStep(uint32_t) { return *this; }

 protected:
  ~AtmFields() = default;
};

using AtmGrammar = void (*)(AtmFields& fields, void* record);

// `attr`, where there is one, takes the value as text when the grammar falls back.
uint32_t ReadAtmFields(SdpCursor& in, uint32_t base, AtmGrammar grammar, void* record, SdpAttr* attr = nullptr);
uint32_t WriteAtmFields(SdpCursor& out, uint32_t base, AtmGrammar grammar, void* record);

// <encoding name> <packet length> <packet time>
uint32_t DecodeAtmSelection(SdpCursor& in, SdpAtmSelElem& element);
uint32_t EncodeAtmSelection(const SdpAtmSelElem& element, SdpCursor& out);

constexpr uint32_t kAtmElementDecode = 0x5F00;
constexpr uint32_t kAtmElementEncode = 0x6000;
constexpr uint32_t kAtmClosingStep = 0x12;  // Several attributes give their last number this step.

// Elements up to the first that does not decode.
template <class Element, class Decode>
uint32_t DecodeAtmElements(SdpCursor& in, SdpList<Element>& elements, Decode decode) {
  SIP_TRY(SdpDecodeList(in, elements, {" "}, decode, SdpBadItem::EndsList));
  in.SkipBlanks();
  return kSdpOk;
}

uint32_t RegisterAtmCodecs();

}  // namespace sdp
