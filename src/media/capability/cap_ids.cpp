/*
 * Gives log names for the codec numbers of cap_ids.h, with one table for each enumeration and the
 * number as the index.
 */
#include "media/capability/cap_ids.h"

#include <iterator>
#include <span>

namespace {

// The names must stand in the order of the enumerators. The assertion below compares only the
// length with the last enumerator, so two swapped names would still compile.
constexpr const char* kSipcNames[] = {
    "AUDIO_START", "G711A_64K",      "G711A_56K", "G711U_64K", "G711U_56K",  "G722_64K",   "G722_56K",
    "G722_48K",    "G728",           "G729",      "G729A",     "G7231",      "AAC",        "ILBC",
    "OPUS",        "G7221_24K",      "G7221_32K", "G7221_48K", "G719",       "DTMF",       "RED",
    "H261",        "H263",           "H263_1998", "H263_2000", "H264P_BASE", "H264I_MAIN", "H264_SVC",
    "H264_HP",     "H264P_BASE_EXT", "MSRTV",     "MSH264UC",  "H264EC",     "H224"};
static_assert(std::size(kSipcNames) == SIPC_CAP_H224 + 1);

constexpr const char* kAudioNames[] = {
    "G711A_64K", "G711A_56K", "G711U_64K", "G711U_56K", "G722_64K",  "G722_56K",  "G722_48K", "G728", "G729", "G729A",
    "G7231",     "AAC",       "ILBC",      "G7221_24K", "G7221_32K", "G7221_48K", "G719",     "DTMF", "FEC",  "OPUS"};
static_assert(std::size(kAudioNames) == SIP_E_CAP_OPUS + 1);

constexpr const char* kVideoNames[] = {
    "MPEG_STD",     "H264_BASE",   "H264_MAIN", "H264_HIGH", "H264_SVC", "H263CUS_SIF", "H263CUS_4SIF", "H263CUS_VGA",
    "H263CUS_SVGA", "H263CUS_XGA", "H26316CIF", "H2634CIF",  "MPEG4CIF", "H263CIF",     "H261CIF",      "MPEG4QCIF",
    "H263QCIF",     "H261QCIF",    "H263SQCIF", "MSRTV",     "MSH264UC", "H264EC"};
static_assert(std::size(kVideoNames) == SIP_E_CAP_H264EC + 1);

// Any number past the end gives "Unknown", so values from outside can be passed. A number of the
// wrong enumeration is not noticed: 9 is G729 among the SIPC names but G729A among the audio
// names.
const char* NameIn(std::span<const char* const> names, uint32_t index) {
  return index < names.size() ? names[index] : "Unknown";
}

}  // namespace

const char* SipcCapGetName(SipcCapId id) { return NameIn(kSipcNames, id); }
const char* sipchanGetAudioCapName(uint32_t type) { return NameIn(kAudioNames, type); }
const char* sipchanGetVideoCapName(uint32_t type) { return NameIn(kVideoNames, type); }
