# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD ?= build/release
ASAN_BUILD ?= build/asan
FUZZ_BUILD ?= build/fuzz
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Seconds per fuzz target: `make fuzz`, and the short run inside `make test`.
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 3
# Any sanitizer report ends the program with an error, so the test fails.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# The browser build: its libraries are built once into WEB_CACHE (outside build/, so `make clean`
# keeps them); the page and its files land in WEB_OUT.
WEB_BUILD ?= build/web-build
WEB_OUT ?= build/web
WEB_CACHE ?= $(HOME)/.cache/kart-web
WEB_PORT ?= 8765
WEB_BENCH_SECONDS ?= 6
WEB_JOBS ?= $(shell n=$$(nproc); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: deps configure build run test format format-check tidy debug asan fuzz-build fuzz fuzz-smoke bench clean \
	web-deps web serve-web test-web bench-web

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/apps/kart $(ARGS)

# The release suite, then the same suite under AddressSanitizer and UBSan, then a short run of
# every fuzz target, then the browser build played in headless Chromium. Each configuration is
# built once. KART_SKIP_WEB=1 leaves the browser part out (and says so).
test: CMAKE_FLAGS += -DKART_WERROR=ON
test: format-check build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory asan
	@$(MAKE) --no-print-directory fuzz-smoke
	@$(MAKE) --no-print-directory test-web

format-check: deps
	@./scripts/check-format

format: deps
	@./scripts/check-format --fix

# clang-tidy with the committed .clang-tidy over the project's own sources; any finding fails.
# Needs only the configured build's compile_commands.json. Not part of `make test` (minutes).
tidy: configure
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '$(CURDIR)/(src|content|apps|tests|bench)/'

debug:
	$(MAKE) build BUILD=build/debug CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug

# -O1 keeps the sanitized suite quick while the stacks stay readable.
asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
		-DCMAKE_C_FLAGS_DEBUG="-g -O1" -DKART_SANITIZE=ON -DKART_BENCH=OFF -DKART_WERROR=ON > /dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900

# libFuzzer needs clang; its warnings differ from g++'s, so -Werror stays with the g++ builds.
fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DKART_FUZZ=ON -DKART_TESTS=OFF -DKART_BENCH=OFF > /dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-build
	$(SANITIZER_ENV) ./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	$(SANITIZER_ENV) ./fuzz/run.sh $(FUZZ_BUILD) $(SMOKE_SECONDS)

# Every Google Benchmark program under bench/, then whole-race simulation throughput by kart count
# (one race each, then the scaling table from 1 to 64 karts). docs/benchmarks.md keeps the latest
# figures.
BENCH_KARTS ?= 1 4 8 16
bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do if [ -x "$$b" ]; then echo "== $$b"; "$$b" $(BENCH_ARGS); fi; done
	@set -e; echo "== kart-sim bench"; for k in $(BENCH_KARTS); do ./$(BUILD)/apps/kart-sim bench --karts $$k --seconds 60; done
	@echo "== bench/kart-scaling"; ./bench/kart-scaling --kart-sim $(BUILD)/apps/kart-sim

web-deps:
	@KART_WEB_CACHE=$(WEB_CACHE) JOBS=$(WEB_JOBS) ./scripts/install-deps --web

# emcc's JS tools need Debian's node modules when node itself comes from elsewhere.
web: export NODE_PATH = /usr/share/nodejs
web: web-deps
	@emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKART_WEB=ON -DKART_WERROR=ON \
		-DKART_WEB_DEPS=$(WEB_CACHE)/prefix -DKART_WEB_OUT=$(abspath $(WEB_OUT)) > /dev/null
	cmake --build $(WEB_BUILD) -j $(WEB_JOBS)
	@ls -l $(WEB_OUT)

WEB_HOST ?= 127.0.0.1
serve-web: web
	@./web/serve $(WEB_OUT) $(WEB_PORT) $(WEB_HOST)

# The page in headless Chromium, played by touch (web/test.mjs); the race screenshot stays in
# build/web-test.
test-web:
	@if [ "$(KART_SKIP_WEB)" = "1" ]; then \
		echo "test-web: SKIPPED, KART_SKIP_WEB=1: the browser build and its test did not run"; \
	else \
		$(MAKE) --no-print-directory web && node web/test.mjs $(WEB_OUT) build/web-test; \
	fi

# The page's frame rate, main-thread time, first frame and sizes in headless Chromium (bench/web).
bench-web: web
	node bench/web/bench.mjs $(WEB_OUT) $(WEB_BENCH_SECONDS)

clean:
	rm -rf build
