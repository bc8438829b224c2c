// The media side of one call, driven the way the call layer drives it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "media/channel/channel.h"
#include "media/sdp_adapter/body.h"
#include "support/media_caps.h"

class MediaCall {
 public:
  // The local address is 127.0.0.1.
  explicit MediaCall(uint32_t userId) {
    SipChanCreateChannel(userId, &id);
    const SipcIpAddr loopback = {SIP_E_MEDIA_IPV4, {127, 0, 0, 1}};
    SipChanSetLocalRtpIP(id, &loopback);
  }
  MediaCall(const MediaCall&) = delete;
  MediaCall& operator=(const MediaCall&) = delete;
  ~MediaCall() {
    SipcCapConvDestroyMediaList(list);
    SipChanDestoryChannel(id);
  }

  // Offer and Answer give the body, or nothing and a `result`.
  std::string Offer(const HostCaps& caps) {
    SipChanResetSdpStatus(id);
    result = SipChanSetLocalCap(id, caps.get(), false);
    return Encode(list ? CREATE_SDP_OFFER_SECOND : CREATE_SDP_OFFER_FIRST);
  }

  std::string Answer(std::string_view offer, const HostCaps& caps) {
    if (ReceiveOffer(offer) == SIP_E_OK) result = SipChanSetLocalCap(id, caps.get(), false);
    return Encode(CREATE_SDP_ANSWER);
  }

  uint32_t ReceiveOffer(std::string_view body) {
    SipChanResetSdpStatus(id);
    return Receive(body, DECODE_SDP_OFFER);
  }

  uint32_t ReceiveAnswer(std::string_view body) { return Receive(body, DECODE_SDP_ANSWER); }

  std::unique_ptr<SipCapBlock> Remote() const { return Block(SipChanGetRemoteCap); }
  std::unique_ptr<SipCapBlock> Common() const { return Block(SipChanGetCommonCap); }

  uint32_t id = 0;
  uint32_t result = SIP_E_OK;
  SipcSdpMediaList* list = nullptr;

 private:
  std::unique_ptr<SipCapBlock> Block(uint32_t (*get)(uint32_t, SipCapBlock*)) const {
    auto block = std::make_unique<SipCapBlock>();
    get(id, block.get());
    return block;
  }

  // From the session's blocks where it keeps them, as the call layer writes its SDP.
  std::string Encode(uint32_t kind) {
    if (result != SIP_E_OK) return {};
    SipChanCurrLocalCap caps;
    if (result = caps.Take(id); result != SIP_E_OK) return {};
    char* body = nullptr;
    uint16_t length = 0;
    result = SDP_EncodeSdpMsg(kind, caps.Parts(), &list, &body, &length);
    std::string text = result == SIP_E_OK ? std::string(body, length) : "";
    if (result == SIP_E_OK) {
      EXPECT_EQ(std::strlen(body), length) << "the call layer reads the body as a C string";
    }
    SDP_FreeSdpBody(body);
    return text;
  }

  // The first body into the session's own block, a later one into a block of its own.
  uint32_t Receive(std::string_view body, uint32_t kind) {
    std::unique_ptr<SipCapBlock> own;
    SipBfcpParam bfcp{};
    SipCapBlock* block = SipChanLendRemoteCap(id);
    if (!block) {
      own = std::make_unique<SipCapBlock>();
      own->stMediaCaps.pstBfcp = &bfcp;
      block = own.get();
    }
    result =
        SDP_DecodeSdpMsg(body.data(), static_cast<uint32_t>(body.size()), kind, &list, block, SipChanPrefersSrtp(id));
    if (result == SIP_E_OK) return result = SipChanSetRemoteCap(id, block, SDP_RemoteAudioFormats(*list));
    if (!own) SipChanReturnRemoteCap(id);
    return result;
  }
};
