# A thin front over the CMake presets. Each target installs the Debian packages that it lacks.

JOBS ?= $(shell nproc)
# A pipeline fails when any of its commands does.
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
SOURCES = $(shell find $(wildcard include src tests fuzz bench examples) -name '*.h' -o -name '*.c' -o -name '*.cpp')

define build
cmake --preset $(1)
cmake --build --preset $(1) --parallel $(JOBS) $(2)
endef

.PHONY: help demo test test-threads test-narrow-tls fuzz release bench bench-peers soak format check-format lint clean

help: ## Show this list
	@awk -F ':.*## ' '/^[a-z-]+:.*## / {name[++n] = $$1; text[n] = $$2; if (length($$1) > width) width = length($$1)} \
	  END {for (i = 1; i <= n; i++) printf "%-" width + 2 "s%s\n", name[i], text[i]}' Makefile

demo: ## Show two example phones register, call, hold, resume and hang up through a private registrar
	@scripts/install-packages build peers
	$(call build,release,--target phone)
	@examples/demo/run build/release/phone

test: ## Run every test under the address and undefined-behaviour sanitizers
	@scripts/install-packages build peers
	$(call build,asan)
	ctest --preset asan --parallel $(JOBS)

test-threads: ## Run the tests that start threads under the thread sanitizer
	@scripts/install-packages build peers
	$(call build,tsan)
	ctest --preset tsan --parallel $(JOBS)

# The TLS tests of each layer, and the policy of a hardened system, which their OpenSSL peers share.
NARROW_TLS = OPENSSL_CONF=$(CURDIR)/tests/support/narrow-tls.cnf timeout 300
test-narrow-tls: ## Run the TLS tests again under a hardened system's TLS policy
	@scripts/install-packages build peers
	$(call build,asan)
	$(NARROW_TLS) build/asan/tests/platform_tests --gtest_filter='PlatformTls.*'
	$(NARROW_TLS) build/asan/tests/socket_tests --gtest_filter='TlsLink.*'
	$(NARROW_TLS) build/asan/tests/transport_tests --gtest_filter='Tls.*'

fuzz: ## Run each fuzzer briefly
	@scripts/install-packages build fuzz
	$(call build,fuzz)
	ctest --preset fuzz --parallel $(JOBS)

release: ## Build build/release/libucsip.so
	@scripts/install-packages build
	$(call build,release)

bench: ## Build and run the benchmarks
	@scripts/install-packages build peers bench
	$(call build,release,--target benchmarks)
	@for program in build/release/bench/bench_*; do $$program || exit; done
	@bench/count-instructions

bench-peers: ## Compare the processor time of a call with a baresip's, under the same SIPp load
	@scripts/install-packages build peers bench
	$(call build,release,--target phone)
	@bench/peers

soak: ## Run the library under load and faults for some minutes, on loopback
	@scripts/install-packages build peers
	$(call build,release,--target soak)
	UCSIP_SOAK=full build/release/bench/soak

format: ## Format the sources
	@scripts/install-packages format
	@clang-format -i $(SOURCES)

check-format: ## Fail if a source is not formatted
	@scripts/install-packages format
	@echo $(SOURCES) | xargs -n 40 -P $(JOBS) clang-format --dry-run --Werror

# The compile database is GCC's: clang warns that it ignores GCC's flag for link-time objects without machine code.
# Only the findings are shown, without colours: not the command for each file, nor its count of warnings that the checks
# leave out.
LINT_NOISE = ^clang-tidy(-[0-9]+)? |^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$$
lint: ## Run clang-tidy over the library, and show what it finds
	@scripts/install-packages build lint
	@cmake --preset release >/dev/null
	@run-clang-tidy -quiet -j $(JOBS) -extra-arg=-Wno-ignored-optimization-argument -p build/release \
	  '$(CURDIR)/(src|examples)/' 2>&1 | sed 's/\x1b\[[0-9;]*m//g' | { grep -Ev '$(LINT_NOISE)' || true; }

clean: ## Remove everything that was built
	rm -rf build
