// TLS 1.0 to 1.3 over OpenSSL. A context holds what its connections share; an object is one connection on a socket.
// Neither is locked: one thread at a time may use it. Nothing here prompts on the terminal, raises a signal or trusts
// a root certificate that was not loaded.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct TlsMethod;
struct TlsContext;
struct TlsObject;
struct TlsSession;

namespace tls {

// Protocol versions as they appear on the wire.
inline constexpr int32_t kAnyVersion = 0;
inline constexpr int32_t kSsl20 = 2;
inline constexpr int32_t kSsl30 = 0x300;
inline constexpr int32_t kTls10 = 0x301;
inline constexpr int32_t kTls11 = 0x302;
inline constexpr int32_t kTls12 = 0x303;
inline constexpr int32_t kTls13 = 0x304;

// --- The last error, kept for each thread

inline constexpr int32_t kNoError = 0;
inline constexpr int32_t kErrorBadArgument = 1;
inline constexpr int32_t kErrorVersion = 2;  // No allowed version, or the peer chose a forbidden one.
inline constexpr int32_t kErrorSocket = 3;
inline constexpr int32_t kErrorVerifyFailed = 134;
inline constexpr int32_t kErrorReasonBase = 10000;  // Any other failure: this plus OpenSSL's reason code.

// Why this thread's latest load, handshake step, read, write or close failed.
int32_t LastError();

// --- Contexts

// Null for SSL 2.0 and 3.0, which are not offered. kAnyVersion means TLS 1.2 until SetVersionOptions widens it.
const TlsMethod* FindMethod(int32_t version);
TlsContext* NewContext(const TlsMethod& method);
// Objects made from the context stay usable.
void FreeContext(TlsContext* context);
int32_t MethodVersion(const TlsContext& context);

// Bits of the options word: each forbids one version.
inline constexpr uint32_t kNoSsl20 = 1U << 24;
inline constexpr uint32_t kNoSsl30 = 1U << 25;
inline constexpr uint32_t kNoTls10 = 1U << 26;
inline constexpr uint32_t kNoTls11 = 1U << 31;
inline constexpr uint32_t kNoTls12 = 1U << 10;
inline constexpr uint32_t kNoTls13 = 1U << 29;

// Replaces the options word. With no version left, every handshake fails.
void SetVersionOptions(TlsContext& context, uint32_t options);
// Adds TLS 1.2 to the versions of the context's method; the options word can still forbid it.
void EnableTls12(TlsContext& context);
// The same for TLS 1.3, where this OpenSSL has it.
void EnableTls13(TlsContext& context);

inline constexpr int32_t kVerifyNone = 0;
inline constexpr int32_t kVerifyPeer = 1;
inline constexpr int32_t kVerifyPeerRequired = 3;  // A client without a certificate is refused.

// Overrules the verdict on each certificate of the peer's chain: non-zero accepts it.
using VerifyCallback = int32_t (*)(int32_t verified, TlsObject* object);

bool SetVerify(TlsContext& context, int32_t mode, VerifyCallback callback);
bool SetVerifyDepth(TlsContext& context, int32_t depth);
int32_t VerifyDepth(const TlsContext& context);
// Once a host is added, a verified peer's certificate must name one of the added hosts: a host name among its DNS
// names, an address among its IP addresses (RFC 6125 section 6, RFC 5922 section 7.1).
bool AddExpectedName(TlsContext& context, std::string_view name);
// Four bytes for IPv4, sixteen for IPv6.
bool AddExpectedAddress(TlsContext& context, std::span<const uint8_t> address);
// Names the server in the hello of each connection made from the context (RFC 6066 section 3). Never an address.
bool SetServerName(TlsContext& context, std::string_view name);

// A cipher id is kCipherIdBase plus the suite's IANA number.
inline constexpr uint32_t kCipherIdBase = 0x03000000;

uint32_t KnownCipherCount();
// Keeps the order and skips unknown ids; fails when none is left. A listed anonymous suite is used only on
// connections that do not verify their peer. The suites of TLS 1.3 are OpenSSL's own and not among these.
bool SetCiphers(TlsContext& context, std::span<const uint32_t> ids);
// Whether the context's suites hold one that needs no certificate. Some builds and policies leave out all of them.
bool OffersAnonymousSuite(const TlsContext& context);
// Lets a server offer Diffie-Hellman suites, with the built-in groups.
bool UseBuiltInDhGroups(TlsContext& context);

inline constexpr int32_t kPem = 1;
inline constexpr int32_t kDer = 2;

// Where certificates or a key come from: a file, or bytes when there is no path.
struct Material {
  const char* pcPath = nullptr;
  std::span<const uint8_t> bytes{};
  int32_t iEncoding = kPem;
};

// Decrypts what is loaded next. The context keeps a copy, which it wipes.
bool SetPassword(TlsContext& context, std::string_view password);
// Trusts every certificate in the material.
bool LoadRoots(TlsContext& context, const Material& material);
// The first certificate is our own; any others are the chain sent with it.
bool LoadCertificateChain(TlsContext& context, const Material& material);
bool LoadPrivateKey(TlsContext& context, const Material& material);
bool KeyMatchesCertificate(const TlsContext& context);

// --- Objects

TlsObject* NewObject(TlsContext& context);
// Leaves the socket open.
void FreeObject(TlsObject* object);
bool SetSocket(TlsObject& object, uint32_t socket);
bool UseBuiltInDhGroups(TlsObject& object);

// Replacements for the socket calls of an object: each returns 0 or an errno value. Null restores the plain call.
using SocketReader = int (*)(uint32_t socket, std::span<uint8_t> buffer, uint32_t flags, uint32_t& received);
using SocketWriter = int (*)(uint32_t socket, std::span<const uint8_t> data, uint32_t flags, uint32_t& sent);
void SetSocketReader(TlsObject& object, SocketReader reader);
void SetSocketWriter(TlsObject& object, SocketWriter writer);

// Each returns a raw result for Outcome(); a positive one is success, and of a read or write the byte count.
// A failed object stays failed, and every later call repeats its last error.
int32_t Connect(TlsObject& object);
int32_t Accept(TlsObject& object);
// At most one record.
int32_t Read(TlsObject& object, std::span<uint8_t> buffer);
// At most one record. After kWantWrite the same bytes must be offered again, from any address.
int32_t Write(TlsObject& object, std::span<const uint8_t> data);

inline constexpr int32_t kDone = 0;
inline constexpr int32_t kFailed = -1;
inline constexpr int32_t kWantRead = 2;
inline constexpr int32_t kWantWrite = 3;
inline constexpr int32_t kSocketFailed = 5;
inline constexpr int32_t kPeerClosed = 6;

// What the raw result of the object's latest call means.
int32_t Outcome(const TlsObject& object, int32_t rawResult);
// Decrypted bytes that a read would give without touching the socket.
int32_t Pending(const TlsObject& object);
// True while a write has answered kWantWrite and its bytes have not been offered again with success.
bool IsWriteUnfinished(const TlsObject& object);

inline constexpr int32_t kCloseFailed = -1;
inline constexpr int32_t kCloseAwaitsPeer = 0;
inline constexpr int32_t kCloseComplete = 1;

// Sends our close notification, once. The peer's is taken in by Read().
int32_t Shutdown(TlsObject& object);

inline constexpr int32_t kStateEstablished = 3;
inline constexpr int32_t kStateConnecting = 0x1000;
inline constexpr int32_t kStateAccepting = 0x2000;
inline constexpr int32_t kStateNotStarted = 0x4000;

int32_t State(const TlsObject& object);
const char* StateText(const TlsObject& object);
int32_t Version(const TlsObject& object);
// 0 before a suite is agreed.
uint32_t CipherId(const TlsObject& object);
// 0, or OpenSSL's number for what is wrong with the peer's certificate.
int32_t VerifyResult(const TlsObject& object);
// What failed the object for good, as LastError() gave it then; kNoError while nothing has.
int32_t Failure(const TlsObject& object);
// RFC 5705; the context value counts only when useContext is set.
bool ExportKeyingMaterial(TlsObject& object, std::string_view label, std::span<const uint8_t> contextValue,
                          bool useContext, std::span<uint8_t> out);

// The caller owns the session; null when the object has none yet.
TlsSession* GetSession(TlsObject& object);
bool SetSession(TlsObject& object, TlsSession& session);
void FreeSession(TlsSession* session);

// --- Tracing

// Bits of an InfoCallback's first number, beside kStateConnecting and kStateAccepting.
inline constexpr int32_t kInfoStep = 0x01;
inline constexpr int32_t kInfoReturn = 0x02;
inline constexpr int32_t kInfoRead = 0x04;
inline constexpr int32_t kInfoAlert = 0x4000;

using InfoCallback = void (*)(TlsObject* object, int32_t where, int32_t result);
// Sees handshake, alert and change-cipher messages, never application data.
using MessageCallback = void (*)(int32_t sent, int32_t version, int32_t contentType, std::span<const uint8_t> message,
                                 TlsObject* object, void* argument);

void SetInfoCallback(TlsObject& object, InfoCallback callback);
void SetMessageCallback(TlsObject& object, MessageCallback callback);
void SetMessageArgument(TlsObject& object, void* argument);
const char* AlertLevelText(int32_t alert);
const char* AlertDescriptionText(int32_t alert);

}  // namespace tls
