// The switch of the codec's fast paths: on encode the puts of lines and the moves of registered words into a staged
// window, on decode the short, recent and own words read in line. Each of them gives what the plain path gives, which
// a test checks by turning them off: only a test does.
#pragma once

namespace sdp {

inline constinit bool gFastPaths = true;

}  // namespace sdp
