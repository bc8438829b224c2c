/*
 * Turns call-control data held by the application layer into header values in the message's buffer
 * memory and attaches them to the message. Each public function makes one SipHeaderBuilder, fills
 * its items and finishes with Add, where an allocation or copy that failed on the way comes to
 * light. An input that is refused returns before Add, so the message gets no such header.
 */
#include "app/headers/call_control.h"

#include "app/headers/identity.h"
#include "host/log.h"
#include "platform/util/number.h"
#include "platform/util/result.h"

namespace {

// Fills the warn-agent place of a Warning, where SIP allows a pseudonym instead of a host name.
constexpr std::string_view kWarningAgent = "qz-terminal";

// A template because reason, privacy and screen each have their own keyword type. For a known
// keyword the number says it all: strText is ignored and the text field is left untouched.
template <typename Kind>
void WriteKeyword(SipValueBuilder& builder, const SipDiversionParamInfo& info, Kind& kind, SipString*& text) {
  kind = static_cast<Kind>(info.ulValue);
  if (kind == Kind::Other) builder.Text(text, info.strText);
}

void SipAddDiversionParam(SipValueBuilder& builder, const SipDiversionParamInfo& info, SipDiversionParam& parameter) {
  parameter.iParamType = info.enType;
  switch (info.enType) {
    case SipDiversionParamType::Reason:
      APP_LOG_DEBUG("Add Reason parm[%u]!", info.ulValue);
      return WriteKeyword(builder, info, parameter.stReason.iReason, parameter.stReason.pstrReason);
    case SipDiversionParamType::Privacy:
      return WriteKeyword(builder, info, parameter.stPrivacy.iPrivacy, parameter.stPrivacy.pstrPrivacy);
    case SipDiversionParamType::Screen:
      return WriteKeyword(builder, info, parameter.stScreen.iScreen, parameter.stScreen.pstrScreen);
    case SipDiversionParamType::Counter:
      APP_LOG_DEBUG("add counter[%u]", info.ulValue);
      parameter.ulCounter = info.ulValue;
      return;
    case SipDiversionParamType::Limit: parameter.ulLimit = info.ulValue; return;
    case SipDiversionParamType::Other:
      builder.Text(parameter.stExtParam.strName, info.strText);
      return builder.Text(parameter.stExtParam.strValue, info.strGenericValue);
    // The item is already in the caller's list, so a type without a case here is marked None
    // instead of keeping a type with no value behind it.
    default: parameter.iParamType = SipDiversionParamType::None;
  }
}

// Quotes, angle brackets and commas would be read as header syntax outside a quoted string. With
// its quotes "Sales, North" passes; without them the comma rules it out. An empty name passes too,
// and Text then leaves the field absent.
bool CanStandAsDisplayName(std::string_view name) {
  return SipIsQuotedString(name) || name.find_first_of("\"<>,") == std::string_view::npos;
}

}  // namespace

uint32_t SipAddDiversionHrd(SipAppMsg& message, std::span<const SipDiversionEntry> diversions) {
  APP_LOG_DEBUG("SipAddDiversionHrd[num(%zu)]", diversions.size());
  SipHeaderBuilder<SipHdrId::Diversion> header(message);
  for (const SipDiversionEntry& entry : diversions) {
    APP_LOG_DEBUG("divertionURI[%s]", entry.stUri.aszURI);
    SipDiversion& item = header.Item(*header);
    // An unfit name is dropped, and the diversion itself still goes out.
    if (CanStandAsDisplayName(entry.strDisplayName)) header.Text(item.pstrDisplayName, entry.strDisplayName);
    // One bad URI gives up the whole header: entries already built are not added either.
    if (SipFillUriByUriInfo(entry.stUri, message, item.uri) != kOk) {
      APP_LOG_ERROR("fill uri error!");
      return SIP_E_ERR_UNSUPPORTED;
    }
    SipDiversionParamList& parameters = header.New(item.pDiversionParams);
    for (const SipDiversionParamInfo& info : entry.astParams)
      SipAddDiversionParam(header, info, header.Item(parameters));
  }
  return header.Add();
}

uint32_t SipAddPrivacy(SipAppMsg& message, std::span<const SipToken<SipPrivacyType>> values) {
  SipHeaderBuilder<SipHdrId::Privacy> header(message);
  for (const auto& value : values) {
    SipPrivacyValue& item = header.Item(*header);
    value.Write(header, item.iPrivacy, item.pstrPrivacy);
  }
  return header.Add();
}

uint32_t SipAddPEarlyMedia(SipAppMsg& message, SipEarlyMediaType value) {
  // The range test relies on the enumerators from Sendrecv to Supported being contiguous and in
  // that order.
  if (value < SipEarlyMediaType::Sendrecv || value > SipEarlyMediaType::Supported) {
    APP_LOG_WARNING("PEarlyMediaType[%d] do not  supported !! ", Number(value));
    return kFailed;
  }
  SipHeaderBuilder<SipHdrId::PEarlyMedia> header(message);
  header.Item(*header).iEarlyMedia = value;
  return header.Add();
}

uint32_t SipAddReason(SipAppMsg& message, uint32_t cause, std::string_view quotedText) {
  if (quotedText.empty()) {
    APP_LOG_ERROR("the param str length is 0!");
    return SIP_E_ERR_PARAM;
  }
  SipHeaderBuilder<SipHdrId::Reason> header(message);
  SipReasonValue& item = header.Item(*header);
  // Fixes the scheme in which the cause number is to be read.
  item.iProtocol = SipReasonProtocol::Q850;
  header.Param(item.pParams, "cause", std::to_string(cause));
  // The text is passed on as it stands, which is why the caller supplies the quotes. Cause 16
  // gives the parameter cause with the value 16, followed by text.
  header.Param(item.pParams, "text", quotedText);
  return header.Add();
}

uint32_t SipAddWarning(SipAppMsg& message, uint16_t code, std::string_view quotedText) {
  SipHeaderBuilder<SipHdrId::Warning> header(message);
  SipWarningValue& item = header.Item(*header);
  item.iWarnCode = code;
  header.Text(item.strWarnAgent, kWarningAgent);
  header.Text(item.strWarnText, quotedText);
  return header.Add();
}
