# make test   builds and runs every test: native, native under AddressSanitizer
#             and UndefinedBehaviorSanitizer, a short run of every fuzz target,
#             then 32-bit ARM under qemu-arm, 64-bit ARM under qemu-aarch64,
#             then the emulated machines with real kernels (make test-kernels)
# make demo   builds and runs the Multiprocessing Demo
# make bench  runs the benchmarks, counts 32-bit ARM instructions under
#             qemu-arm and rewrites docs/performance.md
JOBS ?= $(shell nproc)
NATIVE := build/native
ARM := build/arm
ARM64 := build/arm64
BENCH := build/bench
SANITIZE := build/sanitize
FUZZ := build/fuzz
# A guard-region overrun must die of its signal, not be caught by the sanitizer.
SANITIZER_ENV := ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps native arm arm64 sanitize fuzz test test-native test-arm test-arm64 test-sanitize test-fuzz test-kernels demo bench format clean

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

arm64: deps
	cmake -S . -B $(ARM64) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake
	cmake --build $(ARM64) -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DRT_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)

test-sanitize: sanitize
	cd $(SANITIZE) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer targets, built with clang; ctest runs each a fixed number of times.
fuzz: deps
	cmake -S fuzz -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j $(JOBS)

test-fuzz: fuzz
	cd $(FUZZ) && ctest --output-on-failure -j $(JOBS)

test-native: native
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS) -LE kernels

# On an armhf machine the native build already is the target build.
ifeq ($(shell dpkg --print-architecture 2>/dev/null),armhf)
test-arm:
	@echo "test-arm: this machine is armhf; the native tests ran on the target"
else
test-arm: arm
	cd $(ARM) && ctest --output-on-failure -j $(JOBS)
endif

# On an arm64 machine the native build already is the target build.
ifeq ($(shell dpkg --print-architecture 2>/dev/null),arm64)
test-arm64:
	@echo "test-arm64: this machine is arm64; the native tests ran on the target"
else
test-arm64: arm64
	cd $(ARM64) && ctest --output-on-failure -j $(JOBS)
endif

# The machines run the programs of the ARM builds (an x86_64 host builds
# them all); their tests live in the native build with the label "kernels".
ifeq ($(shell dpkg --print-architecture 2>/dev/null),amd64)
test-kernels: native arm arm64
	cd $(NATIVE) && ctest --output-on-failure -j $(JOBS) -L kernels
else
test-kernels:
	@echo "test-kernels: the emulated machines run on x86_64 hosts only"
endif

test: test-native test-sanitize test-fuzz test-arm test-arm64 test-kernels

demo: native
	@./scripts/run-demo.sh $(NATIVE)

bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH) -j $(JOBS) --target benchmarks
	rm -rf $(BENCH)/results && mkdir -p $(BENCH)/results
	for b in $(BENCH)/bench/*_bench; do \
	  $$b --benchmark_out=$(BENCH)/results/$$(basename $$b).json --benchmark_out_format=json || exit 1; \
	done
	./scripts/instruction-counts.sh $(ARM) $(BENCH)/results/instructions.tsv
	python3 scripts/bench-report.py $(BENCH)/results bench docs/performance.md

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
