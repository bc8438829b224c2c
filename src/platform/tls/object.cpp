/*
 * Runs TLS connections and turns OpenSSL's results into outcomes that a caller can act on.
 * Handshakes, transfers and the close go through Drive, which empties the error queue, makes the
 * call and lets Classify record what the result means. A failure stays in the object, and later
 * driven calls repeat it without reaching OpenSSL. The app data of the SSL points back to the
 * TlsObject, through which callbacks find it, so an object must stay at its address for as long as
 * its SSL lives.
 */
#include <openssl/err.h>

#include <algorithm>
#include <climits>

#include "platform/tls/handles.h"

namespace tls {
namespace {

// The equal values let states and info flags pass through without conversion.
static_assert(kInfoStep == SSL_CB_LOOP && kInfoReturn == SSL_CB_EXIT && kInfoRead == SSL_CB_READ &&
              kInfoAlert == SSL_CB_ALERT && kStateConnecting == SSL_ST_CONNECT && kStateAccepting == SSL_ST_ACCEPT);

constexpr int32_t kRawFailure = -1;
// What the peer may have sent before the alert that ended the connection, such as its session tickets.
constexpr int kRecordsBeforeARefusal = 4;
constexpr size_t kScratchSize = 4096;

TlsObject& ObjectOf(const SSL* native) { return *static_cast<TlsObject*>(SSL_get_app_data(native)); }

// A size above INT_MAX is cut, which makes a shorter transfer instead of a negative length; the
// caller goes by the returned count.
int Length(size_t size) { return static_cast<int>(std::min<size_t>(size, INT_MAX)); }

// Stores the failure both for the thread and in the object, and returns the raw result to pass on.
// Repeating a failure sets the outcome to kFailed, even where it was kSocketFailed at first, so
// Write looks for a refusal only once.
int32_t Break(TlsObject& object, int32_t error) {
  Fail(error);
  object.iFailure = error;
  object.iOutcome = kFailed;
  return kRawFailure;
}

// Works out what a raw result means while OpenSSL's error queue still tells.
void Classify(TlsObject& object, int rawResult) {
  // SSL_get_error consults the thread's error queue as well as the result, so nothing may touch
  // the queue between the call and this line.
  switch (SSL_get_error(object.native.get(), rawResult)) {
    case SSL_ERROR_NONE: object.iOutcome = kDone; break;
    case SSL_ERROR_WANT_READ: object.iOutcome = kWantRead; break;
    case SSL_ERROR_WANT_WRITE: object.iOutcome = kWantWrite; break;
    case SSL_ERROR_ZERO_RETURN: object.iOutcome = kPeerClosed; break;
    case SSL_ERROR_SSL:
      // A refused certificate gets a code of its own; other failures carry OpenSSL's reason
      // number.
      if (ERR_GET_REASON(ERR_peek_last_error()) == SSL_R_CERTIFICATE_VERIFY_FAILED) {
        Fail(kErrorVerifyFailed);
      } else {
        FailWithReason();
      }
      Break(object, LastError());
      break;
    // Break sets kFailed, so the more exact outcome has to be assigned after it.
    default: Break(object, kErrorSocket); object.iOutcome = kSocketFailed;
  }
}

// OpenSSL reports a received alert as SSL_AD_REASON_OFFSET, which is 1000, plus the alert's
// number: handshake failure, 40, arrives as 1040. An alert number is one byte, hence 256 kinds.
bool IsAlertFromPeer(unsigned long error) {
  constexpr int kAlertKinds = 256;
  const int reason = ERR_GET_REASON(error);
  return reason >= SSL_AD_REASON_OFFSET && reason < SSL_AD_REASON_OFFSET + kAlertKinds;
}

// A write that finds the connection broken may have been refused in words: the peer's alert can still lie unread, and
// says more than the broken socket. So a TLS 1.3 server refuses a client once the client's handshake has ended.
void HearRefusal(TlsObject& object) {
  SSL* native = object.native.get();
  uint8_t scratch[kScratchSize];
  for (int record = 0; record < kRecordsBeforeARefusal; ++record) {
    ClearErrors();
    // Called directly, because Drive turns away an object whose iFailure is already set.
    const int rawResult = SSL_read(native, scratch, sizeof scratch);
    // Application data found here is dropped, since Read no longer delivers any from a broken
    // object.
    if (rawResult > 0) continue;
    // Without an alert the object keeps the socket failure that Classify recorded.
    if (SSL_get_error(native, rawResult) != SSL_ERROR_SSL || !IsAlertFromPeer(ERR_peek_last_error())) return;
    FailWithReason();
    object.iFailure = LastError();
    object.iOutcome = kFailed;
    return;
  }
}

// OpenSSL must not be driven further after a fatal error, so a broken object only repeats it.
template <typename Call>
int32_t Drive(TlsObject& object, Call call) {
  if (object.iFailure != kNoError) return Break(object, object.iFailure);
  // An old entry in the queue would make SSL_get_error report a failure for a call that merely has
  // to wait.
  ClearErrors();
  const int rawResult = call(object.native.get());
  Classify(object, rawResult);
  return rawResult;
}

int32_t Handshake(TlsObject& object, int (*step)(SSL*)) {
  // For an empty set ApplyVersions still leaves TLS 1.2 in the native range, so the handshake must
  // not start.
  if (object.ulAllowedVersions == 0) return Break(object, kErrorVersion);
  const int32_t rawResult = Drive(object, step);
  // The version is settled only when the handshake succeeds. With 1.0 and 1.2 allowed, the native
  // range also covers 1.1; a connection that ends there has a bit outside the set and is broken
  // here.
  const bool forbidden = rawResult > 0 && (object.ulAllowedVersions & ForbiddingBit(Version(object))) == 0;
  return forbidden ? Break(object, kErrorVersion) : rawResult;
}

// OpenSSL cannot tell an empty transfer from a closed connection.
int32_t TransferNothing(TlsObject& object) {
  object.iOutcome = kDone;
  return 0;
}

void ForwardInfo(const SSL* native, int where, int result) {
  TlsObject& object = ObjectOf(native);
  object.pfInfo(&object, where, result);
}

void ForwardMessage(int sent, int version, int contentType, const void* message, size_t length, SSL* native, void*) {
  // Real content types fit in one byte, and the pseudo ones start at 0x100.
  if (contentType >= SSL3_RT_HEADER) return;  // OpenSSL's own pseudo messages.
  TlsObject& object = ObjectOf(native);
  object.pfMessage(sent, version, contentType, {static_cast<const uint8_t*>(message), length}, &object,
                   object.pMessageArgument);
}

}  // namespace

TlsObject* NewObject(TlsContext& context) {
  ClearErrors();
  auto object = std::make_unique<TlsObject>();
  object->native.reset(SSL_new(context.native.get()));
  // The link must exist before the first handshake, when the callbacks start to use it.
  if (!object->native || SSL_set_app_data(object->native.get(), object.get()) != 1) {
    FailWithReason();
    return nullptr;
  }
  if (!context.strServerName.empty() &&
      SSL_set_tlsext_host_name(object->native.get(), context.strServerName.c_str()) != 1) {
    FailWithReason();
    return nullptr;
  }
  // Copied now, as SSL_new copies the native settings, so later changes to the context leave this
  // connection alone.
  object->ulAllowedVersions = context.AllowedVersions();
  object->pfVerify = context.pfVerify;
  object->stExpected = context.stExpected;
  return object.release();
}

void FreeObject(TlsObject* object) { const std::unique_ptr<TlsObject> owned(object); }

bool SetSocket(TlsObject& object, uint32_t socket) {
  if (socket == net::kNoSocket) return Fail(kErrorBadArgument);
  // Made before anything is changed, so a failure leaves the earlier socket in place.
  BIO* bio = NewSocketBio(object);
  if (bio == nullptr) return FailWithReason();
  object.socket = socket;
  // Given the same BIO twice, the SSL takes over a single reference and frees any BIO it had
  // before.
  SSL_set_bio(object.native.get(), bio, bio);
  return true;
}

bool UseBuiltInDhGroups(TlsObject& object) { return SSL_set_dh_auto(object.native.get(), 1) == 1 || FailWithReason(); }

void SetSocketReader(TlsObject& object, SocketReader reader) { object.pfRead = reader ? reader : net::Receive; }

void SetSocketWriter(TlsObject& object, SocketWriter writer) { object.pfWrite = writer ? writer : net::Send; }

int32_t Connect(TlsObject& object) { return Handshake(object, SSL_connect); }

int32_t Accept(TlsObject& object) { return Handshake(object, SSL_accept); }

int32_t Read(TlsObject& object, std::span<uint8_t> buffer) {
  if (buffer.empty()) return TransferNothing(object);
  return Drive(object, [&](SSL* native) { return SSL_read(native, buffer.data(), Length(buffer.size())); });
}

int32_t Write(TlsObject& object, std::span<const uint8_t> data) {
  if (data.empty()) return TransferNothing(object);
  const int32_t rawResult =
      Drive(object, [&](SSL* native) { return SSL_write(native, data.data(), Length(data.size())); });
  if (object.iOutcome == kSocketFailed) HearRefusal(object);
  // After kWantWrite OpenSSL holds a record that is only partly sent and expects the same data
  // again. Shutdown refuses while this is set.
  object.bWriteUnfinished = object.iOutcome == kWantWrite;
  return rawResult;
}

// For a raw result of 0 or less the answer comes from the last call on the object, so ask before
// making another.
int32_t Outcome(const TlsObject& object, int32_t rawResult) { return rawResult > 0 ? kDone : object.iOutcome; }

// Counts decrypted bytes that OpenSSL already holds. Waiting on the socket would not reveal them.
int32_t Pending(const TlsObject& object) { return SSL_pending(object.native.get()); }

bool IsWriteUnfinished(const TlsObject& object) { return object.bWriteUnfinished; }

// Sends the close notification once and never reads, so the peer's own is noticed only after Read
// has met it. If the socket cannot take the notification yet, bCloseSent stays false and the next
// call tries again.
int32_t Shutdown(TlsObject& object) {
  // No notification can follow half a record.
  if (object.bWriteUnfinished) return Break(object, kErrorSocket);
  // Called again, SSL_shutdown would read, and fail on application data that is still arriving.
  if (!object.bCloseSent) {
    // Its 0 is no error, but SSL_get_error would take it for one.
    object.bCloseSent = Drive(object, [](SSL* native) { return SSL_shutdown(native) < 0 ? -1 : 1; }) > 0;
  }
  // Covers an earlier failure as well as one from the call just made.
  if (object.iFailure != kNoError) return Break(object, object.iFailure);
  const bool peerClosed = (SSL_get_shutdown(object.native.get()) & SSL_RECEIVED_SHUTDOWN) != 0;
  return object.bCloseSent && peerClosed ? kCloseComplete : kCloseAwaitsPeer;
}

int32_t State(const TlsObject& object) {
  const SSL* native = object.native.get();
  // A forbidden version is detected after OpenSSL has finished its handshake; without the second
  // test such a connection would count as established.
  if (SSL_is_init_finished(native) && object.iFailure != kErrorVersion) return kStateEstablished;
  if (SSL_in_before(native)) return kStateNotStarted;
  return SSL_is_server(native) ? kStateAccepting : kStateConnecting;
}

const char* StateText(const TlsObject& object) { return SSL_state_string_long(object.native.get()); }

int32_t Version(const TlsObject& object) { return SSL_version(object.native.get()); }

uint32_t CipherId(const TlsObject& object) {
  const SSL_CIPHER* cipher = SSL_get_current_cipher(object.native.get());
  return cipher != nullptr ? SSL_CIPHER_get_id(cipher) : 0;
}

int32_t Failure(const TlsObject& object) { return object.iFailure; }

// OpenSSL also reports success when the peer sent no certificate, so this value alone does not
// prove who the peer is.
int32_t VerifyResult(const TlsObject& object) {
  return static_cast<int32_t>(SSL_get_verify_result(object.native.get()));
}

bool ExportKeyingMaterial(TlsObject& object, std::string_view label, std::span<const uint8_t> contextValue,
                          bool useContext, std::span<uint8_t> out) {
  ClearErrors();
  // The keys behind the exported material exist only after the handshake, and State also rules out
  // a connection with a forbidden version.
  if (State(object) != kStateEstablished) return Fail(kErrorBadArgument);
  // Up to TLS 1.2 an empty context gives other output than no context, so useContext has to tell
  // them apart.
  return SSL_export_keying_material(object.native.get(), out.data(), out.size(), label.data(), label.size(),
                                    contextValue.data(), contextValue.size(), useContext) == 1 ||
         FailWithReason();
}

// In TLS 1.3 the tickets follow the handshake, so a session taken before Read has processed one
// may not be resumable.
TlsSession* GetSession(TlsObject& object) {
  // A copy, because OpenSSL bars a connection's own session from resumption when it ends without a close.
  const SSL_SESSION* current = SSL_get_session(object.native.get());
  auto session = std::make_unique<TlsSession>();
  // A missing session and a failed copy end the same way, as a bad argument.
  session->native.reset(current != nullptr ? SSL_SESSION_dup(current) : nullptr);
  if (session->native) return session.release();
  Fail(kErrorBadArgument);
  return nullptr;
}

bool SetSession(TlsObject& object, TlsSession& session) {
  ClearErrors();
  // The SSL takes its own reference, so the caller may free the session afterwards. To be offered,
  // it must be set before Connect.
  return SSL_set_session(object.native.get(), session.native.get()) == 1 || FailWithReason();
}

void FreeSession(TlsSession* session) { const std::unique_ptr<TlsSession> owned(session); }

void SetInfoCallback(TlsObject& object, InfoCallback callback) {
  // ForwardInfo calls pfInfo without a test, so the hook is installed only with a callback.
  // SetMessageCallback keeps the same rule.
  object.pfInfo = callback;
  SSL_set_info_callback(object.native.get(), callback != nullptr ? ForwardInfo : nullptr);
}

void SetMessageCallback(TlsObject& object, MessageCallback callback) {
  object.pfMessage = callback;
  SSL_set_msg_callback(object.native.get(), callback != nullptr ? ForwardMessage : nullptr);
}

void SetMessageArgument(TlsObject& object, void* argument) { object.pMessageArgument = argument; }

// Both text functions take the whole value from the info callback, with the level in the high byte
// and the description in the low one: 0x0228 is fatal, 2, and handshake failure, 40.
const char* AlertLevelText(int32_t alert) { return SSL_alert_type_string_long(alert); }

const char* AlertDescriptionText(int32_t alert) { return SSL_alert_desc_string_long(alert); }

}  // namespace tls
