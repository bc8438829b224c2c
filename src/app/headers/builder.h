// The one way in which the application layer puts a header into an application message:
//
//   SipHeaderBuilder<SipHdrId::Warning> warning(message);
//   SipWarningValue& item = warning.Item(*warning);
//   warning.Text(item.strWarnText, text);
//   return warning.Add();
//
// Every SipAdd function returns 0 or a SipResult, and leaves the elements added before it in the message.
#pragma once

#include <string>
#include <string_view>

#include "ua/core/app_message.h"

// Makes the pieces of a value in a buffer memory. A failed allocation is remembered and gives a scratch record, so
// that a builder runs straight through and is checked once.
class SipValueBuilder {
 public:
  explicit SipValueBuilder(SipMemCp* memory) : memory_(memory) {}

  SipMemCp* Memory() const { return memory_; }
  bool Failed() const { return failed_; }
  void Check(uint32_t result) { failed_ |= result != kSipOk; }

  template <typename Record>
  Record& New() {
    return OrScratch(SipMmNew<Record>(memory_));
  }
  template <typename Record>
  Record& New(Record*& field) {
    return *(field = &New<Record>());
  }
  template <typename List>
  typename List::Item& Item(List& list, SipListEnd end = SipListEnd::Bottom) {
    return OrScratch(SipListAddNew(memory_, list, end));
  }

  // An empty text leaves the field absent.
  void Text(SipString& field, std::string_view text) { Check(SipSmCopyString(memory_, text, field)); }
  void Text(SipString*& field, std::string_view text) {
    if (!text.empty()) Check(SipSmCloneString(memory_, text, field));
  }
  void Param(SipGenericParamList*& list, std::string_view name, std::string_view value = {}) {
    Check(SipDsmAddNameValueToList(memory_, list, name, value));
  }

 private:
  template <typename Record>
  Record& OrScratch(Record* record) {
    static Record scratch;
    if (record != nullptr) return *record;
    failed_ = true;
    return scratch = {};
  }

  SipMemCp* memory_;
  bool failed_ = false;
};

// Adds the element unless `builder` has failed. A failure is logged in the name of `function`.
uint32_t SipAddBuiltElement(SipAppMsg& message, const SipValueBuilder& builder, const SipAppIe& element,
                            const char* function = __builtin_FUNCTION());

template <SipHdrId Id>
class SipHeaderBuilder : public SipValueBuilder {
 public:
  explicit SipHeaderBuilder(SipAppMsg& message)
      : SipValueBuilder(message.pstMemcp), message_(message), value_(New<SipHdrValue<Id>>()) {}

  SipHdrValue<Id>& operator*() { return value_; }
  SipHdrValue<Id>* operator->() { return &value_; }

  uint32_t Add(const char* function = __builtin_FUNCTION()) {
    return SipAddBuiltElement(message_, *this, {.enIeId = SipApiIeOfHdr(Id), .pValue = &value_}, function);
  }

 private:
  SipAppMsg& message_;
  SipHdrValue<Id>& value_;
};

// For a value that needs no allocation of its own.
template <SipHdrId Id>
uint32_t SipAddPlainHeader(SipAppMsg& message, const SipHdrValue<Id>& value,
                           const char* function = __builtin_FUNCTION()) {
  SipHeaderBuilder<Id> header(message);
  *header = value;
  return header.Add(function);
}

// A keyword of the message model, or the text of one that it does not know.
template <typename Kind>
struct SipToken {
  constexpr SipToken(Kind kind) : enKind(kind) {}
  constexpr SipToken(std::string_view other) : enKind(Kind::Other), strOther(other) {}
  constexpr SipToken(const char* other) : SipToken(std::string_view(other)) {}

  void Write(SipValueBuilder& builder, Kind& kind, SipString*& text) const {
    kind = enKind;
    builder.Text(text, strOther);
  }

  Kind enKind;
  std::string_view strOther;
};

// The text as a quoted string. One that would break out of its quotes as it stands is escaped.
std::string SipQuote(std::string_view text);
bool SipIsQuotedString(std::string_view text);
