/*
 * Inflates one gzip stream chunk by chunk into a string, testing the caller's limit before a chunk
 * is added. OsInflateGzip sets up and releases the zlib state and decides what is left in `out`,
 * while Run does the loop.
 */
#include "platform/compress/inflate.h"

#include <zlib.h>

#include <array>
#include <limits>

#include "platform/util/scope_guard.h"

namespace {

// zlib's window of 32 KiB, with the flag that asks for a gzip header and trailer.
constexpr int kGzipWindowBits = MAX_WBITS + 16;
constexpr size_t kChunkBytes = 16 * 1024;

InflateResult Run(z_stream& stream, size_t limit, std::string& out) {
  std::array<Bytef, kChunkBytes> chunk;
  for (;;) {
    stream.next_out = chunk.data();
    stream.avail_out = chunk.size();
    const int status = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR here means that the data ended before the stream did.
    if (status != Z_OK && status != Z_STREAM_END) return InflateResult::Malformed;
    const size_t produced = chunk.size() - stream.avail_out;
    // `out` never grows past `limit`, so the subtraction cannot wrap. With a limit of 20000, a
    // full first chunk of 16384 leaves room for 3616 bytes.
    if (produced > limit - out.size()) return InflateResult::TooLarge;
    out.append(reinterpret_cast<const char*>(chunk.data()), produced);
    if (status == Z_STREAM_END) return InflateResult::Done;
  }
}

}  // namespace

InflateResult OsInflateGzip(std::string_view compressed, size_t limit, std::string& out) {
  out.clear();
  // zlib counts its input in a uInt, and the cast below would cut a larger size short.
  if (compressed.size() > std::numeric_limits<uInt>::max()) return InflateResult::TooLarge;
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return InflateResult::Malformed;
  const ScopeGuard end([&] { inflateEnd(&stream); });
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  const InflateResult result = Run(stream, limit, out);
  // Run may have added chunks before it failed.
  if (result != InflateResult::Done) out.clear();
  return result;
}
