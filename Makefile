# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD ?= build/release
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test debug asan bench clean

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/apps/kart $(ARGS)

test: CMAKE_FLAGS += -DKART_WERROR=ON
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

debug:
	$(MAKE) build BUILD=build/debug CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Debug

asan: deps
	cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKART_SANITIZE=ON -DKART_BENCH=OFF -DKART_WERROR=ON
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ctest --output-on-failure -j $(JOBS) --timeout 900

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
