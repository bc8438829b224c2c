// The standard containers throw when memory runs out. Where the code above must go on in order, the exception is turned
// into an ordinary failure.
#pragma once

#include <new>

// Gives what `work` returns, or `failure` when memory ran out in it.
template <typename Result, typename Work>
Result OrOutOfMemory(Result failure, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return failure;
  }
}

// For work without a result: whether it got to its end.
template <typename Work>
bool RunsWithinMemory(Work work) {
  return OrOutOfMemory(false, [&work] { return work(), true; });
}
