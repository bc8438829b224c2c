/*
 * Keeps the host's TLS settings and cipher list behind one mutex, and builds from them the
 * contexts that links use. TptDCreateTlsCtx works on a copy of the settings: it first tries a mode
 * that shows a certificate, where one applies, then the mode that was asked for. Each try looks up
 * the mode's rule, gathers roots and ciphers, has the socket component allocate the context, and
 * then adds the remaining roots and the allowed versions.
 */
#include "transport/dispatcher/tls_settings.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/bounded.h"
#include "platform/os/directory.h"
#include "platform/tls/tls.h"
#include "platform/util/immortal.h"
#include "platform/util/number.h"
#include "platform/util/text.h"
#include "transport/dispatcher/log.h"
#include "transport/dispatcher/registry.h"
#include "transport/dispatcher/socket_porting.h"
#include "transport/link_manager/links.h"

namespace {

constexpr size_t kMaxRootCerts = 5;
constexpr std::string_view kRootCertSuffix = "pem";

// Forward-secret suites first, which servers set up today ask for (RFC 9325 section 4.2.1), then the RSA key
// transport that older servers still need, ending with the suite that every SIP implementation must offer (RFC 3261
// section 26.2.1). Suites this OpenSSL lacks are left out when the list is applied. TLS 1.3 has suites of its own.
constexpr uint32_t kDefaultCiphers[] = {
    tls::kCipherIdBase + 0xC02B,  // TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256
    tls::kCipherIdBase + 0xC02F,  // TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256
    tls::kCipherIdBase + 0xC02C,  // TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384
    tls::kCipherIdBase + 0xC030,  // TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384
    tls::kCipherIdBase + 0x35,    // TLS_RSA_WITH_AES_256_CBC_SHA
    tls::kCipherIdBase + 0x3C,    // TLS_RSA_WITH_AES_128_CBC_SHA256
    tls::kCipherIdBase + 0x3D,    // TLS_RSA_WITH_AES_256_CBC_SHA256
    tls::kCipherIdBase + 0x2F,    // TLS_RSA_WITH_AES_128_CBC_SHA
};

constexpr uint32_t kNoVersion =
    tls::kNoSsl20 | tls::kNoSsl30 | tls::kNoTls10 | tls::kNoTls11 | tls::kNoTls12 | tls::kNoTls13;

// No flag names TLS 1.3: it comes with 1.2, the version that a server of today must speak and a newer one prefers
// (RFC 9325 section 3.1.1).
constexpr struct {
  uint32_t ulFlag;
  uint32_t ulForbiddingOptions;
} kVersions[] = {{kTptDTls10, tls::kNoTls10},
                 {kTptDTls11, tls::kNoTls11},
                 {kTptDTls12, tls::kNoTls12 | tls::kNoTls13},
                 {kTptDSsl30, tls::kNoSsl30}};

// A path or a password. It leaves no copy behind in freed memory.
class Setting {
 public:
  Setting() = default;
  Setting(const char* text) : text_(TextOrEmpty(text)) {}  // NOLINT(google-explicit-constructor)
  Setting(const Setting&) = default;
  // Taken by value and swapped: the old text ends up in the parameter, whose destructor wipes it.
  Setting& operator=(Setting other) {
    text_.swap(other.text_);
    return *this;
  }
  ~Setting() { OsWipe(text_.data(), text_.size()); }

  const char* OrNull() const { return text_.empty() ? nullptr : text_.c_str(); }

 private:
  std::string text_;
};

struct Identity {
  Setting stCertPath;
  Setting stCertFilePsw;
  Setting stKeyPath;
  Setting stKeyFilePsw;

  // The block only borrows: its pointers hold while this Identity lives and is not assigned to.
  ZantTlsCertBlock Block() const {
    return {stCertPath.OrNull(), stCertFilePsw.OrNull(), stKeyPath.OrNull(), stKeyFilePsw.OrNull()};
  }
  bool IsComplete() const { return stCertPath.OrNull() != nullptr && stKeyPath.OrNull() != nullptr; }
};

struct Settings {
  TptDTlsMode enVerifyMode = TptDTlsMode::AnonymousClient;
  Setting stRootCertPath;
  Setting stRootCertFilePsw;
  Identity stClient;
  Identity stServer;
  uint32_t ulClientTlsVersion = 0;
  uint32_t ulServerTlsVersion = 0;
};

// The pointer to member lets a constant table name an identity in whichever copy of Settings is in
// use. Rows that leave out the last fields get null there.
struct ModeRule {
  zant::TlsVerifyMode enVerifyMode;
  bool bVerifiesPeer;
  Identity Settings::*pstIdentity;  // What this side presents, if anything.
  const char* pcName;
};

// Indexed by TptDTlsMode.
constexpr ModeRule kModeRules[] = {
    {zant::TlsVerifyMode::AnonymousClient, false},
    {zant::TlsVerifyMode::AnonymousServer, false},
    {zant::TlsVerifyMode::ClientAuthClient, false, &Settings::stClient, "SS_CLIENT_AUTHENTICE_MODE_CLIENT"},
    {zant::TlsVerifyMode::ClientAuthServer, true, &Settings::stServer, "SS_CLIENT_AUTHENTICE_MODE_SERVER"},
    {zant::TlsVerifyMode::ServerAuthClient, true, nullptr, "SS_SERVER_AUTHENTICE_MODE_CLIENT"},
    {zant::TlsVerifyMode::ServerAuthServer, false, &Settings::stServer},
    {zant::TlsVerifyMode::MutualClient, true, &Settings::stClient, "SS_CLTSVR_AUTHENTICE_MODE_CLIENT"},
    {zant::TlsVerifyMode::MutualServer, true, &Settings::stServer},
};

std::mutex gMutex;  // Guards the next two; never held across a call.
Immortal<Settings> gSettings;
Immortal<std::vector<uint32_t>> gCiphers;

// The copy is complete before the lock is released, so a context can be built without the lock,
// from pointers that a setter on another thread cannot invalidate.
Settings CurrentSettings() {
  const std::lock_guard lock(gMutex);
  return *gSettings;
}

uint32_t Replace(Setting& setting, const char* text) {
  const std::lock_guard lock(gMutex);
  setting = text;
  return kSipOk;
}

// Stores the default as well as returning it, so the log line does not come again until the list
// has been freed.
std::vector<uint32_t> CurrentCiphers() {
  const std::lock_guard lock(gMutex);
  if (gCiphers->empty()) {
    TPTD_LOG_INFO("Sip cipher list not set, use default value!");
    gCiphers->assign(std::begin(kDefaultCiphers), std::end(kDefaultCiphers));
  }
  return *gCiphers;
}

// The caller holds the lock.
void TptDAddSipCipherListToStByOne(uint32_t id) {
  // Filling first makes an addition extend the default list. With no list set, adding
  // kCipherIdBase + 0x2F fills in the eight defaults, finds the id among them and leaves eight.
  if (gCiphers->empty()) gCiphers->assign(std::begin(kDefaultCiphers), std::end(kDefaultCiphers));
  if (std::ranges::count(*gCiphers, id) != 0) {
    APP_LOG_WARNING("cipher 0x%x already exists!", id);
  } else {
    gCiphers->push_back(id);
  }
}

// A null path or a folder that cannot be listed gives no roots, and a file gives itself whatever
// its suffix.
std::vector<std::string> siptptdGetCaCertList(const char* path) {
  if (path == nullptr) return {};
  if (!SS_IsDir(path)) return {path};
  std::vector<std::string> files;
  if (const int error = OsListFiles(path, files); error != 0) {
    TPTD_LOG_ERROR("ZELM_OpenDir(%s) error(codeStr=%s, code=%#x)", path, OsErrorText(error).c_str(),
                   static_cast<uint32_t>(error));
    return {};
  }
  // The min keeps the start of the suffix from wrapping below zero: "ca.PEM" starts at 6 - 3 and
  // matches, while the two letters of "ca" are compared whole and dropped.
  std::erase_if(files, [](std::string_view file) {
    return !EqualsNoCase(file.substr(file.size() - std::min(file.size(), kRootCertSuffix.size())), kRootCertSuffix);
  });
  // Cut after the filter, so that other files take no place: of nine files with six PEM ones, five
  // remain. The min keeps resize from adding empty paths.
  files.resize(std::min(files.size(), kMaxRootCerts));
  return files;
}

// Fills the one member that fits the rule: MutualClient gets root and certificate,
// ServerAuthServer the certificate alone, ServerAuthClient the root alone. The result points into
// settings and firstRoot, so both must outlive the allocation call.
ZantTlsAuthPara AuthenticationOf(const ModeRule& rule, const Settings& settings, const char* firstRoot) {
  const ZantTlsRootBlock root = {firstRoot, settings.stRootCertFilePsw.OrNull()};
  if (rule.pstIdentity != nullptr) {
    const ZantTlsCertBlock identity = (settings.*rule.pstIdentity).Block();
    return rule.bVerifiesPeer ? ZantTlsAuthPara{.stRootAndCert = {root, identity}}
                              : ZantTlsAuthPara{.stCert = identity};
  }
  if (rule.bVerifiesPeer) return {.stRoot = root};
  static constexpr uint8_t kBuiltInDhGroups[12] = {};
  if (rule.enVerifyMode == zant::TlsVerifyMode::AnonymousServer) return {.stAnonyAuthSvr = {kBuiltInDhGroups}};
  return {.stAnonyAuthClt = {}};
}

// The first root went in with the configuration.
void TptDAddRootCerts(TlsContext& context, std::span<const std::string> roots) {
  // A root that cannot be added is only logged; the context stays in use with the others.
  for (uint32_t index = 1; index < roots.size(); ++index) {
    const char* path = roots[index].c_str();
    const ZantTlsRootBlock root = {path};
    if (SS_ZantTlsCtxObjectAddNewRootCert(tptd::SocketUser(), zant::TlsLoadMode::File, &root, &context) == kSipOk) {
      TPTD_LOG_INFO("Add rootcert SUCCESS: index=%u,rootcert=%s", index, path);
    } else {
      TPTD_LOG_ERROR("Add rootcert FAILED: index=%u, rootcert=%s", index, path);
    }
  }
}

void TptDSetTlsVersionToCtx(TlsContext& context, uint32_t flags) {
  if (flags == 0) {
    TPTD_LOG_ERROR("null version !");
    return;
  }
  // Starts with each version forbidden and lifts the bits of those asked for. Flags 0x6, for TLS
  // 1.1 and 1.2, lift kNoTls11, kNoTls12 and kNoTls13, so SSL 2.0, SSL 3.0 and TLS 1.0 stay
  // forbidden. SSL 2.0 has no row, so nothing lifts its bit.
  uint32_t options = kNoVersion;
  for (const auto& version : kVersions) {
    if ((flags & version.ulFlag) != 0) options &= ~version.ulForbiddingOptions;
  }
  if ((flags & kTptDTls12) != 0) {
    tls::EnableTls12(context);
    tls::EnableTls13(context);
  }
  tls::SetVersionOptions(context, options);
}

uint32_t CreateContext(TptDTlsMode mode, const Settings& settings, TlsContext*& context) {
  const ModeRule& rule = kModeRules[Number(mode) < std::size(kModeRules) ? Number(mode) : 0];
  std::vector<std::string> roots;
  if (rule.bVerifiesPeer) roots = siptptdGetCaCertList(settings.stRootCertPath.OrNull());
  // Points into roots, which must stay unchanged until the context is allocated.
  const char* firstRoot = roots.empty() ? nullptr : roots.front().c_str();
  if (mode == TptDTlsMode::ClientAuthServer) {
    TPTD_LOG_INFO("%s, rootcertpath=%s", rule.pcName, TextOrEmpty(firstRoot).data());
  } else if (rule.pcName != nullptr) {
    TPTD_LOG_INFO("%s", rule.pcName);
  }
  // Checked before the allocation, so there is no context to free on this path.
  if (rule.bVerifiesPeer && firstRoot == nullptr) {
    TPTD_LOG_ERROR("no root certificate to verify the peer with");
    return kSipFailure;
  }

  // A copy of its own, because config points at its data during the allocation while another
  // thread may change the list.
  const std::vector<uint32_t> ciphers = CurrentCiphers();
  const ZantTlsCfg config = {.ucVerifyMode = rule.enVerifyMode,
                             .pucCiphers = ciphers.data(),
                             .ulCipherSize = static_cast<uint32_t>(ciphers.size()),
                             .stAuthPara = AuthenticationOf(rule, settings, firstRoot)};
  TPTD_LOG_INFO("VerifyMode =%u, ucTlsSupportVer = 0x%x, call SS_ZantTlsAllocCtxObject(ulSuAppId=%u)",
                Number(rule.enVerifyMode), settings.ulClientTlsVersion, tptd::SocketUser());
  if (const uint32_t result = SS_ZantTlsAllocCtxObject(tptd::SocketUser(), &config, &context); result != kSipOk) {
    TPTD_LOG_ERROR("SS_ZantTlsAllocCtxObject return fail, ulRet = %u", result);
    context = nullptr;
    return kSipFailure;
  }
  TptDAddRootCerts(*context, roots);

  const bool isServer = mode == TptDTlsMode::ServerAuthServer;
  const uint32_t versions = isServer ? settings.ulServerTlsVersion : settings.ulClientTlsVersion;
  TPTD_LOG_INFO("%s tls version is[%u]", isServer ? "server" : "client", versions);
  TptDSetTlsVersionToCtx(*context, versions);
  return kSipOk;
}

// A client that has a certificate shows it to a server that asks for one. The host can set only the one with which it
// serves, so a client takes that one when it has none of its own.
std::optional<TptDTlsMode> PresentingMode(TptDTlsMode mode, Settings& settings) {
  // Changes only the caller's copy, never the stored settings. The identity is replaced whole, so
  // a client certificate without a key is not paired with the server's key. A MutualClient request
  // also gets the replacement, although it needs no other mode.
  if (!settings.stClient.IsComplete()) settings.stClient = settings.stServer;
  if (!settings.stClient.IsComplete()) return std::nullopt;
  // Each pair agrees on whether the peer is verified: AnonymousClient and ClientAuthClient do not,
  // ServerAuthClient and MutualClient do. Showing a certificate must not change that.
  switch (mode) {
    case TptDTlsMode::AnonymousClient: return TptDTlsMode::ClientAuthClient;
    case TptDTlsMode::ServerAuthClient: return TptDTlsMode::MutualClient;
    default: return std::nullopt;
  }
}

}  // namespace

// Leaves the cipher list alone and, unlike SipTptDSetTlsVersion, deletes no links when the
// versions change.
uint32_t SipTptDCfgTlsParam(const SipTptDTlsCfg& config) {
  const std::lock_guard lock(gMutex);
  *gSettings = {
      config.ulVerifyMode,
      config.pcRootCertPath,
      config.pcRootCertFilePsw,
      {config.pcClientCertPath, config.pcClientCertFilePsw, config.pcClientKeyPath, config.pcClientKeyFilePsw},
      {config.pcServerCertPath, config.pcServerCertFilePsw, config.pcServerKeyPath, config.pcServerKeyFilePsw},
      config.ulClientTlsVersion,
      config.ulServerTlsVersion,
  };
  return kSipOk;
}

uint32_t SipTptDSetTlsRootCertPath(const char* path) { return Replace(gSettings->stRootCertPath, path); }
uint32_t SipTptDSetTlsServerCert(const char* path) { return Replace(gSettings->stServer.stCertPath, path); }
uint32_t SipTptDSetTlsServerKeyCert(const char* path) { return Replace(gSettings->stServer.stKeyPath, path); }
uint32_t SipTptDSetTlsServerKeyPsw(const char* password) { return Replace(gSettings->stServer.stKeyFilePsw, password); }

bool SipTptDHasTlsServerIdentity() {
  const std::lock_guard lock(gMutex);
  return gSettings->stServer.IsComplete();
}

TptDTlsMode SipTptDSetTlsAnonymous(bool anonymous) {
  const std::lock_guard lock(gMutex);
  return gSettings->enVerifyMode = anonymous ? TptDTlsMode::AnonymousClient : TptDTlsMode::ServerAuthClient;
}

// Takes the lock through SipTptDGetTlsVerifyMode, so it must not be called with gMutex held: the
// mutex is not recursive.
bool SipTptDGetTlsAnonymous() { return SipTptDGetTlsVerifyMode() == TptDTlsMode::AnonymousClient; }

TptDTlsMode SipTptDGetTlsVerifyMode() {
  const std::lock_guard lock(gMutex);
  return gSettings->enVerifyMode;
}

// Stored first, so that a link made while the old ones are being deleted has the new versions.
void SipTptDSetTlsVersion(uint32_t clientFlags, uint32_t serverFlags) {
  std::unique_lock lock(gMutex);
  const bool clientChanged = std::exchange(gSettings->ulClientTlsVersion, clientFlags) != clientFlags;
  const bool serverChanged = std::exchange(gSettings->ulServerTlsVersion, serverFlags) != serverFlags;
  // Released before the link manager is called, since a call from there back into these settings
  // would block on gMutex. Going from client and server flags 4, 4 to 6, 4 deletes the client
  // links only.
  lock.unlock();
  if (clientChanged) SipHllmDelAllTlsLink(true);
  if (serverChanged) SipHllmDelAllTlsLink(false);
}

// An empty list is refused because an empty gCiphers means that none is set and the default
// applies.
uint32_t TptDSetSipCipherList(std::span<const uint32_t> ids) {
  if (ids.empty()) {
    APP_LOG_ERROR("input cipher list is empty !");
    return kSipFailure;
  }
  const std::lock_guard lock(gMutex);
  gCiphers->assign(ids.begin(), ids.end());
  return kSipOk;
}

// One lock covers the whole batch, so no context is built from half of it.
uint32_t SipTptDAddSipCipherList(std::span<const uint32_t> ids) {
  const std::lock_guard lock(gMutex);
  for (const uint32_t id : ids) TptDAddSipCipherListToStByOne(id);
  return kSipOk;
}

// The next context or addition starts from the default list again.
void SipTptDFreeSipCipherList() {
  const std::lock_guard lock(gMutex);
  *gCiphers = std::vector<uint32_t>();
}

// With a root and a complete server identity, ServerAuthClient is first tried as MutualClient; if
// that fails, say because the certificate cannot be loaded, it is tried as asked. Without a root
// both tries fail and context stays null. On success the caller owns the context and gives it to
// TptDFreeTlsCtx.
uint32_t TptDCreateTlsCtx(TptDTlsMode mode, TlsContext*& context) {
  context = nullptr;
  Settings settings = CurrentSettings();
  const std::optional<TptDTlsMode> presenting = PresentingMode(mode, settings);
  if (presenting && CreateContext(*presenting, settings, context) == kSipOk) return kSipOk;
  const uint32_t result = CreateContext(mode, settings, context);
  if (presenting && result == kSipOk) TPTD_LOG_WARNING("the certificate cannot be shown; the client goes without");
  return result;
}

void TptDFreeTlsCtx(TlsContext* context) {
  if (context != nullptr) SS_ZantTlsFreeCtxObject(tptd::SocketUser(), context);
}
