# Two commands set everything up: `make run` and `make test`.
BUILD      ?= build
TYPE       ?= RelWithDebInfo
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
CMAKE_ARGS ?=

.PHONY: all deps configure build run test bench fuzz test-sanitize screenshot clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/hogtumble $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

test-sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize TYPE=Debug CMAKE_ARGS="-DHOG_SANITIZE=ON"

bench:
	@scripts/install-deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DHOG_BUILD_BENCH=ON -DHOG_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS)
	bench/run-all build-bench

fuzz:
	@scripts/install-deps --fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DHOG_BUILD_FUZZ=ON -DHOG_BUILD_TESTS=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	fuzz/run-all build-fuzz

screenshot: build
	scripts/screenshot $(BUILD)

clean:
	rm -rf build build-sanitize build-bench build-fuzz
