// What the system says of a process: this one, unless an id is given.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstddef>

size_t ThreadCount(int process = getpid());
size_t DescriptorCount(int process = getpid());
long ResidentKb(int process = getpid());
// Of all its threads, in user and system mode.
std::chrono::nanoseconds ProcessorTime(int process = getpid());
