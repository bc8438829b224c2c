// A dnsmasq on loopback that is the library's name server while it lives. Names that it was not given do not exist.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

class DnsServer {
 public:
  explicit DnsServer(const std::vector<std::string>& records);

  uint16_t Port() const { return port_; }

  // Serves these records from now on, on the same port, as a zone that was edited.
  void Change(const std::vector<std::string>& records);

  // A silent server keeps its port, and leaves every query unanswered.
  void SetSilent(bool silent);

  // An A or AAAA record; a name may have several.
  static std::string Host(const std::string& name, const std::string& address);
  // `name` is like "_sip._udp.example.test".
  static std::string Srv(const std::string& name, const std::string& target, uint16_t port, uint16_t priority = 0,
                         uint16_t weight = 0);
  // The time to live of every record, an hour without it.
  static std::string Ttl(uint32_t seconds);

 private:
  void Serve(const std::vector<std::string>& records);

  uint16_t port_;
  std::optional<ChildProcess> process_;
};

// A name server that answers every query with no records and this response code (2 SERVFAIL, 3 NXDOMAIN). It is the
// library's name server while it lives.
class FailingNameServer {
 public:
  explicit FailingNameServer(uint8_t responseCode);
  FailingNameServer(const FailingNameServer&) = delete;
  FailingNameServer& operator=(const FailingNameServer&) = delete;
  ~FailingNameServer();

 private:
  const uint8_t responseCode_;
  int socket_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

// Stands between the library and a DnsServer, and holds back the answers to some SRV queries: a name server that is
// slow, or silent, for SRV alone. It is the library's name server while it lives.
class SlowSrvAnswers {
 public:
  static constexpr std::chrono::milliseconds kNever{-1};

  // By SRV name, like "_sip._udp.example.test": how late its answers leave, or kNever.
  SlowSrvAnswers(const DnsServer& server, std::map<std::string, std::chrono::milliseconds> delays);
  SlowSrvAnswers(const SlowSrvAnswers&) = delete;
  SlowSrvAnswers& operator=(const SlowSrvAnswers&) = delete;
  ~SlowSrvAnswers();

 private:
  void Run();

  const std::map<std::string, std::chrono::milliseconds> delays_;
  int front_;  // Where the library asks.
  int back_;   // Connected to the server.
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};
