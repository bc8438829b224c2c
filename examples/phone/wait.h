// Where the main thread sleeps: until the library's queue, the console or a signal has something for it.
#pragma once

// What woke the phone.
struct Ready {
  bool queue = false;
  bool input = false;
  bool interrupt = false;
};

// The descriptors are watched from one set that is built once, so that a wait hooks onto none of them anew.
class Waiter {
 public:
  Waiter(int queue, int input, int signals);
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
  ~Waiter();

  // Whether the set could be built. If not, errno says why.
  bool Usable() const { return set_ >= 0; }

  // Writes out the events said since the last wait first: no line is held back while the phone sleeps, and the lines
  // of one wake-up cost one write.
  Ready Wait(int timeoutMs = -1);

  // From now on only the queue wakes the phone: the console may be at its end, which is always ready.
  void WatchQueueOnly();

 private:
  int set_;
  int input_;
  int signals_;
  // Input that cannot be watched, such as a file or /dev/null, always has something: a read gives data or its end.
  bool inputAlwaysReady_ = false;
};
