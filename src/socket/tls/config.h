// How a user describes a TLS context. Paths, buffers and passwords stay the user's, and are read only during the call.
#pragma once

#include <cstdint>

namespace zant {

// TLS 1.2 has no code of its own: it is what Any gives until the platform layer's version options widen it.
enum class TlsVersion : uint8_t { Any = 0, Ssl20 = 0x20, Ssl30 = 0x30, Tls10 = 0x90, Tls11 = 0x91 };

// Which side proves its identity, and which side the context is for.
enum class TlsVerifyMode : uint8_t {
  AnonymousClient = 1,   // Presents nothing and verifies nothing.
  AnonymousServer = 2,   // Needs an anonymous suite in its cipher list.
  ClientAuthClient = 3,  // Presents its certificate.
  ClientAuthServer = 4,  // Presents its certificate and demands the client's.
  ServerAuthClient = 5,  // Verifies the server.
  ServerAuthServer = 6,  // Presents its certificate.
  MutualClient = 7,
  MutualServer = 8,
};

enum class TlsLoadMode : uint8_t { File = 0, Buffer = 1 };

inline constexpr uint8_t kTlsCfgType = 1;
inline constexpr uint8_t kMaxTlsVerifyDepth = 5;

}  // namespace zant

struct ZantTlsBuffer {
  const uint8_t* pucData;
  uint32_t ulDataLen;
};

// Each "path" is a file name, or with TlsLoadMode::Buffer points to a ZantTlsBuffer. Passwords may be null.
struct ZantTlsRootBlock {
  const void* pucRootCertPath;
  const char* pucRootCertFilePsw;
  const void* apvUnread[2];
};

struct ZantTlsCertBlock {
  const void* pucCertChainPath;
  const char* pucCertFilePsw;
  const void* pucPrivateKeyPath;
  const char* pucPrivateKeyFilePsw;
};

struct ZantTlsRootAndCertBlock {
  ZantTlsRootBlock stRoot;
  ZantTlsCertBlock stCert;
};

struct ZantTlsAnonyAuthClt {
  const void* pucReserved;  // Must be null.
};

struct ZantTlsAnonyAuthSvr {
  const void* pucTempDh;  // Never read: any pointer but null selects the built-in groups.
};

using ZantTlsClientAuthClt = ZantTlsCertBlock;
using ZantTlsClientAuthSvr = ZantTlsRootAndCertBlock;
using ZantTlsServerAuthClt = ZantTlsRootBlock;
using ZantTlsServerAuthSvr = ZantTlsCertBlock;
using ZantTlsCltSvrAuthClt = ZantTlsRootAndCertBlock;
using ZantTlsCltSvrAuthSvr = ZantTlsRootAndCertBlock;

// The verify mode says which member counts.
union ZantTlsAuthPara {
  ZantTlsRootAndCertBlock stRootAndCert;  // ClientAuthServer, MutualClient, MutualServer
  ZantTlsRootBlock stRoot;                // ServerAuthClient
  ZantTlsCertBlock stCert;                // ClientAuthClient, ServerAuthServer
  ZantTlsAnonyAuthClt stAnonyAuthClt;
  ZantTlsAnonyAuthSvr stAnonyAuthSvr;
};

struct ZantTlsCfg {
  uint8_t ucTlsCfgType = zant::kTlsCfgType;
  zant::TlsVersion ucTlsSupportVer = zant::TlsVersion::Any;
  zant::TlsVerifyMode ucVerifyMode = zant::TlsVerifyMode::ServerAuthClient;
  uint8_t ucVerifyDepth = zant::kMaxTlsVerifyDepth;
  zant::TlsLoadMode ucLoadMode = zant::TlsLoadMode::File;
  const uint32_t* pucCiphers = nullptr;  // Ids as platform/tls numbers them, the preferred one first.
  uint32_t ulCipherSize = 0;
  ZantTlsAuthPara stAuthPara{};
};
