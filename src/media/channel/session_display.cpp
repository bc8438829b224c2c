/*
 * Renders one session as text into the caller's buffer: a header of state fields, one line for
 * each of the four channel kinds, then the audio, video and aux sets. SipChanDisplay looks the
 * session up and hands one TextWriter to the helpers in turn, so their call order is the order of
 * the sections. The session is read through const references and left unchanged, and the shared
 * pointer from the lookup keeps it in memory until the text is done.
 */
#include "media/capability/display.h"
#include "media/channel/session.h"
#include "platform/util/number.h"

using media::TextWriter;

namespace {

struct NamedChannel {
  const char* pcName;
  uint32_t enKind;
};

// What a session shows of the host's send sets before the host has given any.
constexpr media::HostSendSets kNoSendSets{};

// The kind is also the index into the session's per-channel arrays, so a row needs a kind below
// SIP_E_CHAN_BUTT.
constexpr NamedChannel kChannels[] = {
    {"Audio", SIP_E_CHAN_AUDIO}, {"Video", SIP_E_CHAN_VIDEO}, {"Aux", SIP_E_CHAN_AUX}, {"App", SIP_E_CHAN_APP}};

void DisplayChannels(const SipChanSession& session, TextWriter& out) {
  out.Add("\r\n=======Channel Detail=====\r\n");
  for (const auto& [name, kind] : kChannels) {
    const media::OpenedChannel& tx = session.astTxChan[kind];
    const media::OpenedChannel& rx = session.astRxChan[kind];
    out.Add("%-5s Direction:%-2u Tx Protocol:%-2u Band:%-5u Pt:%-3u Rx Protocol:%-2u Band:%-5u Pt:%-5u\r\n", name,
            session.aucChanDir[kind], tx.enCodec, tx.ulBandWidth, tx.ulPayloadType, rx.enCodec, rx.ulBandWidth,
            rx.ulPayloadType);
  }
}

void DisplaySets(const SipChanSession& session, TextWriter& out) {
  const auto heading = [&](const char* title) { out.Add("\r\n=======%s=======\r\n", title); };
  const SipMediaCaps& common = session.stCommonCap.stMediaCaps;
  const SipMediaCaps& remote = session.stRemoteCap.stMediaCaps;
  const SipMediaCaps& local = session.stLocalCap.stMediaCaps;  // What the host can receive.
  // The session's constructor leaves stHostSend uninitialised, so the flag must be tested before
  // the first read. Both choices are const lvalues of one type, which makes this a reference and
  // not a copy of the large sets.
  const media::HostSendSets& send = session.bHostMediaStored ? session.stHostSend : kNoSendSets;

  const std::pair<const char*, const MediaAudioCap&> audio[] = {
      {"Common Audio", common.stAudio},
      {"Local Audio", local.stAudio},
      {"Remote Audio", remote.stAudio},
  };
  for (const auto& [title, set] : audio) {
    heading(title);
    SipCapAudioDisplay(set, out);
  }

  const std::pair<const char*, const MediaVideoCap&> video[] = {
      {"Common Video", common.stVideo}, {"Local Decode Video", local.stVideo}, {"Local Encode Video", send.stVideo},
      {"Remote Video", remote.stVideo}, {"Common Aux", common.stAux},          {"Local Decode Aux", local.stAux},
      {"Local Encode Aux", send.stAux}, {"Remote Aux", remote.stAux},
  };
  for (const auto& [title, set] : video) {
    heading(title);
    SipCapVideoDisplay(set, out);
  }
}

}  // namespace

uint32_t SipChanDisplay(uint32_t chanId, char* buffer, uint32_t size) {
  if (!buffer) {
    APP_LOG_ERROR("param is null!");
    return 0;
  }
  TextWriter out({buffer, size});
  // PeekSession, unlike FindSession, logs no error: an unused id is reported in the text itself.
  if (const auto session = media::PeekSession(chanId)) {
    out.Add(
        "\r\n====CHANNEL [%x] INFO====\r\n\r\n%-20s:%-20u\r\n%-20s:%-20u\r\n%-20s:%-20x\r\n%-20s:%-20u\r\n"
        "%-20s:%-20u\r\n",
        chanId, "ucSdpStat", session->ucSdpStat, "ucRmtModifyAim", session->ucRmtModifyAim, "ulBitFlag[hex]",
        session->ulBitFlag, "usLocalBfcpPort", session->usLocalBfcpPort, "enTkState", Number(session->enTkState));
    DisplayChannels(*session, out);
    DisplaySets(*session, out);
  } else {
    out.Add("Invaild channel no\r\n");
  }
  return static_cast<uint32_t>(out.length());
}
