// Plays the scripted peer as a user agent that accepts everything and retransmits as RFC 3261 asks, behind a network
// that may lose messages in both directions.
#pragma once

#include <map>
#include <random>
#include <string>

#include "support/call_rig.h"

class AutomaticPeer {
 public:
  explicit AutomaticPeer(LibraryRig& library) : library_(library) {}

  // Calls line 0.
  void Dial();
  // Sends BYE in every call that it takes to be up.
  void HangUpAll();

  // Reacts to what has arrived. Returns whether anything had.
  bool React();
  // Lets both sides react until neither has anything left to say at this moment.
  void Converse();
  // The same while the manual clock moves on.
  void ConverseFor(std::chrono::milliseconds time);

  double lossRate = 0;
  size_t lostCount = 0;
  std::map<int, size_t> inviteOutcomes;  // How many of its INVITEs ended with each status; 0 is no answer at all.
  std::map<std::string, size_t> requestCounts;  // Of those received, by method.

 private:
  struct Unconfirmed {
    PeerMessage message;
    uint64_t firstSentMs;
  };

  bool Loses();
  void Send(const std::string& text);
  void SendUntilConfirmed(const std::string& text);
  void Retransmit();
  void OnRequest(const PeerMessage& request);
  void OnResponse(const PeerMessage& response);
  std::string Request(const TestCall& call, const std::string& method, uint32_t sequence, std::string_view sdp = {},
                      std::string via = {});
  std::string Contact() const { return "Contact: <sip:bob@" + library_.peer.HostPort() + ">"; }
  std::string Target() const;

  LibraryRig& library_;
  std::minstd_rand random_;                         // Unseeded, so that runs are alike.
  std::map<std::string, Unconfirmed> unconfirmed_;  // By Call-ID and method.
  std::map<std::string, TestCall> calls_;           // Those that are up, by Call-ID.
  uint64_t nextRetransmissionMs_ = 0;
  uint32_t serial_ = 0;
};
