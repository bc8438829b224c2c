#include "socket/tls/trace.h"

#include "platform/util/number.h"
#include "socket/core/log.h"
#include "socket/tls/object.h"

using namespace zant;

namespace {

struct Name {
  int32_t number;
  const char* text;
};

const char* NameOf(std::span<const Name> names, int32_t number, const char* otherwise) {
  for (const Name& name : names) {
    if (name.number == number) return name.text;
  }
  return otherwise;
}

constexpr Name kVersions[] = {
    {tls::kSsl20, "SSL 2.0"}, {tls::kSsl30, "SSL 3.0 "}, {tls::kTls10, "TLS 1.0 "}, {tls::kTls11, "TLS 1.1 "}};

constexpr uint8_t kSsl2Error = 0;
constexpr Name kSsl2Messages[] = {
    {kSsl2Error, ", ERROR:"}, {1, ", CLIENT-HELLO"},        {2, ", CLIENT-MASTER-KEY"},
    {3, ", CLIENT-FINISHED"}, {4, ", SERVER-HELLO"},        {5, ", SERVER-VERIFY"},
    {6, ", SERVER-FINISHED"}, {7, ", REQUEST-CERTIFICATE"}, {8, ", CLIENT-CERTIFICATE"},
};
constexpr Name kSsl2Errors[] = {
    {1, " NO-CIPHER-ERROR"},
    {2, " NO-CERTIFICATE-ERROR"},
    {4, " BAD-CERTIFICATE-ERROR"},
    {6, " UNSUPPORTED-CERTIFICATE-TYPE-ERROR"},
};

constexpr int32_t kChangeCipherSpec = 20;
constexpr int32_t kAlert = 21;
constexpr int32_t kHandshake = 22;

constexpr Name kAlertLevels[] = {{1, ", Warning"}, {2, ", Fatal"}};
constexpr Name kAlerts[] = {
    {0, " Close_notify"},
    {10, " Unexpected_message"},
    {20, " Bad_record_mac"},
    {21, " Decryption_failed"},
    {22, " Record_overflow"},
    {30, " Decompression_failure"},
    {40, " Handshake_failure"},
    {42, " Bad_certificate"},
    {43, " Unsupported_certificate"},
    {44, " Certificate_revoked"},
    {45, " Certificate_expired"},
    {46, " Certificate_unknown"},
    {47, " invalid_parameter"},
    {48, " Unknown_ca"},
    {49, " Access_denied"},
    {50, " Decode_error"},
    {51, " Decrypt_error"},
    {60, " Export_restriction"},
    {70, " Protocol_version"},
    {71, " Insufficient_security"},
    {80, " Internal_error"},
    {90, " User_canceled"},
    {100, " No_renegotiation"},
};
constexpr Name kHandshakeMessages[] = {
    {0, ", HelloRequest"},       {1, ", ClientHello"},         {2, ", ServerHello"},      {11, ", Certificate"},
    {12, ", ServerKeyExchange"}, {13, ", CertificateRequest"}, {14, ", ServerHelloDone"}, {15, ", CertificateVerify"},
    {16, ", ClientKeyExchange"}, {20, ", Finished"},
};

constexpr uint32_t kDisplay = Number(LogLevel::Display);
constexpr size_t kRowBytes = 16;
constexpr size_t kHalfRowBytes = kRowBytes / 2;

struct Description {
  const char* content = "";
  const char* detail1 = "";
  const char* detail2 = "";
};

Description DescribeSsl2(std::span<const uint8_t> record) {
  if (record.empty()) return {.detail1 = "???"};
  Description description{.detail1 = NameOf(kSsl2Messages, record[0], ", INVALID PDU")};
  if (record[0] == kSsl2Error) {
    description.detail2 = record.size() > 2 ? NameOf(kSsl2Errors, record[1] << 8 | record[2], " DEFAULT-CASE") : " ???";
  }
  return description;
}

Description DescribeTls(int32_t contentType, std::span<const uint8_t> record) {
  switch (contentType) {
    case kChangeCipherSpec: return {"ChangeCipherSpec"};
    case kAlert:
      if (record.size() != 2) return {"Alert", ", ???"};
      return {"Alert", NameOf(kAlertLevels, record[0], ", Unknow Error"), NameOf(kAlerts, record[1], " Default case")};
    case kHandshake:
      return {"Handshake", record.empty() ? "???" : NameOf(kHandshakeMessages, record[0], ", Default case")};
    default: return {"Default case"};
  }
}

// The last row goes byte by byte, even when it is full.
void Dump(ZantDebugSendFunc print, std::span<const uint8_t> bytes) {
  for (; bytes.size() > kRowBytes; bytes = bytes.subspan(kRowBytes)) {
    print(kDisplay, 0,
          "\n0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x -- "
          "0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x 0x%02x",
          bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
          bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    print(kDisplay, 0, "%s0x%02x %s", i == 0 ? "\n" : "", bytes[i], (i + 1) % kHalfRowBytes == 0 ? "-- " : "");
  }
}

const char* SideOf(int32_t where) {
  if ((where & tls::kStateConnecting) != 0) return "SSL_connect";
  return (where & tls::kStateAccepting) != 0 ? "SSL_accept" : "Undefined";
}

}  // namespace

void ZantTliSslInfoTraceCb(TlsObject* pucSsl, int32_t iWhere, int32_t iRet) {
  if (pucSsl == nullptr) {
    return ZANT_PRINT(Error, "ZANT Error:Null ptr pucSsl %p,iWhere %d,iRet %d\n", pucSsl, iWhere, iRet);
  }
  const char* side = SideOf(iWhere);
  const char* stateText = ZantTliSslStateString(*pucSsl);
  if ((iWhere & tls::kInfoStep) != 0) {
    int32_t state = 0;
    ZantTliSslState(pucSsl, state);
    ZANT_SHOW("\n[TlsInfo Trce]:%s:%s state_id=<%d>", side, stateText, state);
  } else if ((iWhere & tls::kInfoAlert) != 0) {
    ZANT_SHOW("\n[TlsInfo Trce]: SSL3 alert %s:%s:%s", (iWhere & tls::kInfoRead) != 0 ? "read" : "write",
              tls::AlertLevelText(iRet), tls::AlertDescriptionText(iRet));
  } else if ((iWhere & tls::kInfoReturn) != 0) {
    if (iRet == 0) ZANT_SHOW("\n[TlsInfo Trce]:%s:failed in %s", side, stateText);
    if (iRet < 0) ZANT_SHOW("\n[TlsInfo Trce]:%s:error in %s", side, stateText);
  }
}

void ZantTliSslMsgTraceCb(int32_t iWrite, int32_t iVersion, int32_t iContentType, std::span<const uint8_t> record,
                          TlsObject* pucSsl, void* pvPrint) {
  if (pucSsl == nullptr || record.data() == nullptr) return;
  const char* version = NameOf(kVersions, iVersion, nullptr);
  Description description;
  if (version != nullptr) {
    description = iVersion == tls::kSsl20 ? DescribeSsl2(record) : DescribeTls(iContentType, record);
  }
  const auto print = reinterpret_cast<ZantDebugSendFunc>(pvPrint);
  print(kDisplay, 0, "\n%s %s %s [length 0x%04lx]%s %s", iWrite != 0 ? ">>>" : "<<<",
        version != nullptr ? version : "???", description.content, static_cast<unsigned long>(record.size()),
        description.detail1, description.detail2);
  Dump(print, record);
}

uint32_t zant::SetHandshakeTrace(uint32_t linkId, TlsObject* ssl, bool on) {
  return ZantTlsSetInfoCb(linkId, ssl, on ? ZantTliSslInfoTraceCb : nullptr);
}

uint32_t zant::SetMessageTrace(uint32_t linkId, TlsObject* ssl, bool on) {
  if (!on) return ZantTlsSetMsgCbAndArg(linkId, ssl, nullptr, nullptr);
  return ZantTlsSetMsgCbAndArg(linkId, ssl, ZantTliSslMsgTraceCb,
                               reinterpret_cast<void*>(gsZantDbSocketGlobal.sSmFunc.pfDebugSend));
}
