# make test   builds and runs every test: native, native under AddressSanitizer
#             and UndefinedBehaviorSanitizer, a short run of every fuzz target,
#             then 32-bit ARM under qemu-arm, the ARMv6 build under qemu's
#             ARM1176 model (make armv6), 64-bit ARM under qemu-aarch64,
#             then the emulated machines with real kernels (make test-kernels)
#             and builds and runs examples/hello against the installed
#             run-time for each target, the native tests again in the Release
#             build of the packages, the packages' checks (lintian, hello
#             against each unpacked package, their PNG output) and, in a
#             minimal Debian 12 root made afresh, the README's first
#             commands as an ordinary user (make test-fresh); one summary
#             line per suite
# make        builds what make install installs (build/release) from the
#             demo's packages alone
# make demo   installs and builds only what the demo needs (build/release:
#             the run-time, the demo and the viewer) and runs the demo
# make install PREFIX=DIR  installs the run-time's headers, libpirt.a, its
#             CMake package and pkg-config file pirt, the viewer, vscreen-png
#             and the demo; it builds first, except as root (sudo make
#             install), which only installs what make built
# make deb    builds the Debian packages libpirt-dev and pirt-tools for the
#             machine's architecture and the ARM ones (build/deb/ARCH/packages)
# make bench  runs the benchmarks, counts ARM instructions under
#             qemu-arm and rewrites docs/performance.md
JOBS ?= $(shell nproc)
NATIVE := build/native
ARM := build/arm
ARM64 := build/arm64
ARMV6 := build/armv6
BENCH := build/bench
# Every benchmark runs this many repetitions, interleaved with the others of
# its suite; the report takes their medians.
BENCH_REPETITIONS ?= 7
SANITIZE := build/sanitize
FUZZ := build/fuzz
RELEASE := build/release
PREFIX ?= /usr/local
SUMMARY := build/summary
# Quiet builds: no "Entering directory" lines from the nested makes and no
# configure chatter; CMake's progress, warnings and errors stay.
MAKEFLAGS += --no-print-directory
HOST_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
# Warnings are errors in the project's own builds.
CONFIGURE := cmake --log-level=NOTICE -DPIRT_WERROR=ON
# A guard-region overrun must die of its signal, not be caught by the sanitizer.
SANITIZER_ENV := ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps deps-demo native arm arm64 armv6 armv6-build release sanitize fuzz test test-native \
  test-arm test-armv6 test-arm64 test-sanitize test-fuzz test-kernels test-examples test-release \
  test-packages test-fresh demo install deb deb-native bench format clean

all: release

deps:
	@./scripts/install-deps.sh

deps-demo:
	@./scripts/install-deps.sh demo

native: deps
	$(CONFIGURE) -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(NATIVE) -j $(JOBS)

arm: deps
	$(CONFIGURE) -S . -B $(ARM) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/arm-linux-gnueabihf.cmake
	cmake --build $(ARM) -j $(JOBS)

arm64: deps
	$(CONFIGURE) -S . -B $(ARM64) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake
	cmake --build $(ARM64) -j $(JOBS)

# The ARM1176 build: Debian's armel libraries (ARMv5TE) and the run-time as
# ARMv6 code with VFP, soft-float calls; every test runs under qemu's ARM1176
# model, which refuses any instruction the Pi Zero and Pi 1 lack.
armv6-build: deps
	$(CONFIGURE) -S . -B $(ARMV6) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/arm-linux-gnueabi.cmake
	cmake --build $(ARMV6) -j $(JOBS)

armv6: armv6-build
	./scripts/run-suite.sh armv6 $(ARMV6) -j $(JOBS)

test-armv6: armv6

# The run-time, the demo, the viewer and vscreen-png (with libpng) and the
# manual pages, with no tests: what make demo and make install need, built
# from the demo's packages alone.
release: deps-demo
	$(CONFIGURE) -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DPIRT_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

sanitize: deps
	$(CONFIGURE) -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DRT_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)

test-sanitize: sanitize
	$(SANITIZER_ENV) ./scripts/run-suite.sh sanitize $(SANITIZE) -j $(JOBS)

# libFuzzer targets, built with clang; ctest runs each a fixed number of times.
fuzz: deps
	cmake --log-level=NOTICE -S fuzz -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ) -j $(JOBS)

test-fuzz: fuzz
	./scripts/run-suite.sh fuzz $(FUZZ) -j $(JOBS)

test-native: native
	./scripts/run-suite.sh native $(NATIVE) -j $(JOBS) -LE kernels

# On an armhf machine the native build already is the target build. The
# suite includes the check that the run-time and the demo are ARMv6 code.
ifeq ($(shell dpkg --print-architecture 2>/dev/null),armhf)
test-arm:
	@./scripts/suite-not-run.sh armhf "this machine is armhf: the native suite ran on the target"
else
test-arm: arm
	./scripts/run-suite.sh armhf $(ARM) -j $(JOBS)
endif

# On an arm64 machine the native build already is the target build.
ifeq ($(shell dpkg --print-architecture 2>/dev/null),arm64)
test-arm64:
	@./scripts/suite-not-run.sh arm64 "this machine is arm64: the native suite ran on the target"
else
test-arm64: arm64
	./scripts/run-suite.sh arm64 $(ARM64) -j $(JOBS)
endif

# The machines run the programs of the ARM builds (an x86_64 host builds
# them all); their tests live in the native build with the label "kernels".
ifeq ($(shell dpkg --print-architecture 2>/dev/null),amd64)
test-kernels: native arm arm64
	./scripts/run-suite.sh kernels $(NATIVE) -j $(JOBS) -L kernels
else
test-kernels:
	@./scripts/suite-not-run.sh kernels "the emulated machines run on x86_64 hosts only"
endif

# examples/hello, built outside the tree against each target's installed
# run-time and run (the ARM ones under qemu).
# On an ARM machine its own target is the native one.
test-examples: native $(if $(filter armhf,$(HOST_ARCH)),,arm) $(if $(filter arm64,$(HOST_ARCH)),,arm64)
	@mkdir -p $(SUMMARY) && rm -f $(SUMMARY)/examples
	@RT_SUMMARY=$(SUMMARY)/examples ./scripts/test-example.sh $(NATIVE)
ifneq ($(HOST_ARCH),armhf)
	@RT_SUMMARY=$(SUMMARY)/examples ./scripts/test-example.sh $(ARM) \
	  $(CURDIR)/cmake/arm-linux-gnueabihf.cmake qemu-arm
endif
ifneq ($(HOST_ARCH),arm64)
	@RT_SUMMARY=$(SUMMARY)/examples ./scripts/test-example.sh $(ARM64) \
	  $(CURDIR)/cmake/aarch64-linux-gnu.cmake qemu-aarch64
endif

# The Debian packages: Release builds with the prefix /usr, one per
# architecture. The native one builds the tests too, so that make test runs
# them in Release. The library is position-independent code and the
# programs are linked dynamically, as Debian's are (the ARM test builds link
# statically, for qemu).
DEB := build/deb
DEB_CROSS := $(filter-out $(HOST_ARCH),armhf arm64)
TOOLCHAIN_armhf := cmake/arm-linux-gnueabihf.cmake
TOOLCHAIN_arm64 := cmake/aarch64-linux-gnu.cmake
# The library goes into the multiarch folder (lib/arm-linux-gnueabihf, ...).
multiarch = $(shell dpkg-architecture -a$(1) -qDEB_HOST_MULTIARCH 2>/dev/null)
DEB_CONFIGURE := $(CONFIGURE) -DCMAKE_BUILD_TYPE=Release -DPIRT_DEBIAN=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON

deb-native: deps
	$(DEB_CONFIGURE) -S . -B $(DEB)/$(HOST_ARCH) -DCMAKE_INSTALL_LIBDIR=lib/$(call multiarch,$(HOST_ARCH))
	cmake --build $(DEB)/$(HOST_ARCH) -j $(JOBS)
	@rm -rf $(DEB)/$(HOST_ARCH)/packages && cd $(DEB)/$(HOST_ARCH) && cpack >/dev/null

$(addprefix deb-,$(DEB_CROSS)): deb-%: deps
	$(DEB_CONFIGURE) -S . -B $(DEB)/$* -DCMAKE_INSTALL_LIBDIR=lib/$(call multiarch,$*) -DPIRT_TESTS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/$(TOOLCHAIN_$*) -DCMAKE_EXE_LINKER_FLAGS=
	cmake --build $(DEB)/$* -j $(JOBS)
	@rm -rf $(DEB)/$*/packages && cd $(DEB)/$* && cpack >/dev/null

deb: deb-native $(addprefix deb-,$(DEB_CROSS))
	@ls $(DEB)/*/packages/*.deb

# The native tests once more, in the Release build of the packages.
test-release: deb-native
	./scripts/run-suite.sh release $(DEB)/$(HOST_ARCH) -j $(JOBS) -LE kernels

# lintian, examples/hello built against each unpacked package, and the
# package's vscreen-png and vscreen --png on hello's picture (the ARM ones
# under qemu); the native ones are also installed with dpkg --root.
define test_packages
	@RT_SUMMARY=$(SUMMARY)/packages ./scripts/test-packages.sh $(1) $(DEB)/$(1)/packages $(2)

endef
test-packages: deb
	@mkdir -p $(SUMMARY) && rm -f $(SUMMARY)/packages
	$(call test_packages,$(HOST_ARCH))
	$(foreach a,$(DEB_CROSS),$(call test_packages,$(a),$(CURDIR)/$(TOOLCHAIN_$(a))))

# The README's first commands, as an ordinary user of a minimal Debian 12
# root made afresh with mmdebstrap (root only; its packages are kept in
# build/fresh/debs for the next run).
test-fresh: deps
	@JOBS=$(JOBS) ./scripts/test-fresh.sh

# Every suite, then their summary lines (also when one failed).
TEST_SUITES := native sanitize fuzz armhf armv6 arm64 kernels examples release packages fresh
# Without its packages nothing can run: the commands to run first, once.
test:
	@rm -rf $(SUMMARY)
	@./scripts/install-deps.sh || { echo "make test: no suite ran"; exit 1; }
	@status=0; $(MAKE) -k test-native test-sanitize test-fuzz test-arm test-armv6 test-arm64 test-kernels \
	  test-examples test-release test-packages test-fresh || status=$$?; \
	echo "== make test summary"; \
	for s in $(TEST_SUITES); do \
	  if [ -f $(SUMMARY)/$$s ]; then cat $(SUMMARY)/$$s; \
	  else printf '%-12s FAILED: ran nothing (its build or set-up failed; see above)\n' $$s; status=1; fi; \
	done; \
	exit $$status

demo: release
	@./scripts/run-demo.sh $(RELEASE)

# sudo make install in a user's tree only installs: root builds nothing
# there and gives the build's install manifest back to the tree's owner,
# following no link (scripts/install-as-root.sh). In a tree of root's own,
# make install builds first, as for any user.
ifeq ($(shell id -u):$(filter-out 0,$(shell stat -c %u .)),0:$(shell stat -c %u .))
install:
	@[ -f $(RELEASE)/cmake_install.cmake ] || \
	  { echo "make install: nothing built in $(RELEASE); run make first"; exit 1; }
	./scripts/install-as-root.sh $(RELEASE) $(PREFIX)
else
install: release
	cmake --install $(RELEASE) --prefix $(PREFIX)
endif

bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DPIRT_WERROR=ON
	cmake --build $(BENCH) -j $(JOBS) --target benchmarks
	rm -rf $(BENCH)/results && mkdir -p $(BENCH)/results
	for b in $(BENCH)/bench/*_bench; do \
	  $$b --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_enable_random_interleaving=true \
	    --benchmark_out=$(BENCH)/results/$$(basename $$b).json --benchmark_out_format=json || exit 1; \
	done
	JOBS=$(JOBS) ./scripts/instruction-counts.sh $(BENCH)-arm $(BENCH)/results/instructions.tsv
	python3 scripts/bench-report.py $(BENCH)/results bench docs/performance.md

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
