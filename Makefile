# Two commands set everything up: `make run` and `make test`.
BUILD      ?= build
TYPE       ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
CMAKE_ARGS ?=
# ON turns every compiler warning into an error, as CI builds.
WERROR     ?= OFF

.PHONY: all deps configure build run test package bench bench-build fuzz fuzz-build test-sanitize screenshot format clean

# Only what the user needs: no directory chatter from the makes CMake runs,
# no CMake progress when nothing is to be built.
MAKEFLAGS += --no-print-directory
SHELL := /bin/bash
.SHELLFLAGS := -o pipefail -c
# Drops CMake's own lines for targets that are up to date, coloured or not.
# Only the build's standard output passes the filter: the compilers' errors and
# warnings go to the terminal as they are, in colour.
QUIET_BUILD = sed -u -E '/^\[ *[0-9]+%\] (\x1b\[[0-9;]*m)*(Built target |Automatic MOC for target )/d'
# Tests one line at a time on a terminal; each failing test's output and the
# summary in full.
CTEST = ctest --progress --output-on-failure -j $(JOBS)

all: build

deps:
	@scripts/install-deps

# CMake's report goes to configure.log and shows only when configuring fails;
# its warnings and errors show at once.
configure: deps
	@mkdir -p $(BUILD)
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DHOG_WERROR=$(WERROR) $(CMAKE_ARGS) >$(BUILD)/configure.log \
		|| { cat $(BUILD)/configure.log; exit 1; }

build: configure
	@cmake --build $(BUILD) -j $(JOBS) | $(QUIET_BUILD)

# What `make run` runs: the two programs and the modules they load, not the
# tests, which `make test` builds.
PROGRAMS = hogtumble hogtumble-card

run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PROGRAMS) | $(QUIET_BUILD)
	@$(BUILD)/app/hogtumble $(ARGS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen $(CTEST) --timeout 300

# The Debian package of what `cmake --install` puts in place, in $(BUILD)/.
package: build
	@cd $(BUILD) && cpack -G DEB

# The unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (GCC). -O1 keeps the run short; the Qt assertions of a Debug build stay on.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
test-sanitize:
	@$(MAKE) build BUILD=build-sanitize TYPE=Debug WERROR=$(WERROR) \
		CMAKE_ARGS="-DHOG_SANITIZE=ON -DHOG_BUILD_TESTS=ON '-DCMAKE_CXX_FLAGS_DEBUG=-g -O1'"
	@cd build-sanitize && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen $(CTEST) --timeout 600

# Benchmarks of the build the program ships as; not part of `make test`.
# `make bench-build` builds them without running them, as CI does.
bench-build:
	@scripts/install-deps --bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOG_BUILD_BENCH=ON -DHOG_BUILD_TESTS=OFF \
		-DHOG_WERROR=$(WERROR) >/dev/null
	@cmake --build build-bench -j $(JOBS) | $(QUIET_BUILD)
bench: bench-build
	bench/run-all build-bench

# Every fuzz target for FUZZ_SECONDS (60 by default) under ASan and UBSan;
# not part of `make test`, which runs the kept inputs as tests/fuzzregress.
# `make fuzz-build` builds the targets without running them, as CI does.
FUZZ_SECONDS ?= 60
fuzz-build:
	@scripts/install-deps --fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug '-DCMAKE_CXX_FLAGS_DEBUG=-g -O1' -DCMAKE_CXX_COMPILER=clang++ \
		-DHOG_BUILD_FUZZ=ON -DHOG_BUILD_TESTS=OFF -DHOG_WERROR=$(WERROR) >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(shell sed -n 's/^set(HOG_FUZZ_TARGETS \(.*\))$$/\1/p' fuzz/targets.cmake)) | $(QUIET_BUILD)
fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run-all build-fuzz

# The code in the project's style (.clang-format).
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

screenshot: build
	scripts/screenshot $(BUILD)

clean:
	rm -rf build build-sanitize build-bench build-fuzz
