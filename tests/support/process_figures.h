// What the system says of a process: this one, unless an id is given.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

size_t ThreadCount(int process = getpid());
size_t DescriptorCount(int process = getpid());
long ResidentKb(int process = getpid());
// Of all its threads, in user and system mode.
std::chrono::nanoseconds ProcessorTime(int process = getpid());
// How often each of its threads has gone to sleep, by the thread's name, as the kernel counts the times that a thread
// gave up the processor by itself: the main thread and those the program named. Empty where the system does not show
// it.
std::map<std::string, uint64_t> ThreadSleeps(int process = getpid());
