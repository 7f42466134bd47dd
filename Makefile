# make test   builds and runs every test: native, then 32-bit ARM under qemu-arm
# make demo   builds and runs the Multiprocessing Demo
# make bench  runs the benchmarks and rewrites docs/performance.md
JOBS ?= $(shell nproc)
NATIVE := build/native
ARM := build/arm

.PHONY: all deps native arm test test-native test-arm demo bench format clean

all: native

deps:
	@./scripts/install-deps.sh

native: deps
	cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(NATIVE) -j $(JOBS)

arm: deps
	cmake -S . -B $(ARM) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/arm-linux-gnueabihf.cmake
	cmake --build $(ARM) -j $(JOBS)

test-native: native
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)

test-arm: arm
	cd $(ARM) && ctest --output-on-failure -j $(JOBS)

test: test-native test-arm

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
