// The host's TLS settings, and the contexts that links get from them. Set on the host's thread and read on any; a
// change reaches the links that are made afterwards.
#pragma once

#include <cstdint>
#include <span>

struct TlsContext;

// Who proves its identity, and which side the context is for.
enum class TptDTlsMode : uint32_t {
  AnonymousClient = 0,
  AnonymousServer = 1,
  ClientAuthClient = 2,
  ClientAuthServer = 3,
  ServerAuthClient = 4,
  ServerAuthServer = 5,
  MutualClient = 6,
  MutualServer = 7,
};

// Version flags. Without any, a context keeps the platform's default.
constexpr uint32_t kTptDTls10 = 0x1;
constexpr uint32_t kTptDTls11 = 0x2;
constexpr uint32_t kTptDTls12 = 0x4;
constexpr uint32_t kTptDSsl30 = 0x8;  // Not offered on this platform.

// Every text may be null, and is copied.
struct SipTptDTlsCfg {
  TptDTlsMode ulVerifyMode;    // For the links that the stack opens.
  const char* pcRootCertPath;  // A file, or a folder whose first five PEM files count.
  const char* pcRootCertFilePsw;
  const char* pcClientCertPath;
  const char* pcClientCertFilePsw;
  const char* pcClientKeyPath;
  const char* pcClientKeyFilePsw;
  const char* pcServerCertPath;
  const char* pcServerCertFilePsw;
  const char* pcServerKeyPath;
  const char* pcServerKeyFilePsw;
  uint32_t ulClientTlsVersion;
  uint32_t ulServerTlsVersion;
};

// Replaces all of these settings.
uint32_t SipTptDCfgTlsParam(const SipTptDTlsCfg& config);

// Null clears the setting.
uint32_t SipTptDSetTlsRootCertPath(const char* path);
uint32_t SipTptDSetTlsServerCert(const char* path);
uint32_t SipTptDSetTlsServerKeyCert(const char* path);
uint32_t SipTptDSetTlsServerKeyPsw(const char* password);

// Whether a TLS listener can complete a handshake: it shows a certificate and its key, which every server mode needs.
bool SipTptDHasTlsServerIdentity();

// Returns the new verification mode.
TptDTlsMode SipTptDSetTlsAnonymous(bool anonymous);
bool SipTptDGetTlsAnonymous();
TptDTlsMode SipTptDGetTlsVerifyMode();

// A change deletes the TLS links of that side.
void SipTptDSetTlsVersion(uint32_t clientFlags, uint32_t serverFlags);

// Cipher ids are 0x03000000 plus the suite's IANA number. Adding to no list adds to the default one.
uint32_t TptDSetSipCipherList(std::span<const uint32_t> ids);
uint32_t SipTptDAddSipCipherList(std::span<const uint32_t> ids);
void SipTptDFreeSipCipherList();

// Fails for a mode that verifies its peer when there is no root certificate. A client's context also holds the host's
// certificate and key where there are any, for a server that asks for them.
uint32_t TptDCreateTlsCtx(TptDTlsMode mode, TlsContext*& context);
// Ignores null.
void TptDFreeTlsCtx(TlsContext* context);
