# Thin front door for the README commands; the build itself is CMake.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

PREFIX ?= /usr/local

.PHONY: all deps test-deps build run test sanitize test-sanitize test-leaks fuzz bench install package clean

all: build

deps:
	@.ci/install-deps.sh build

test-deps:
	@.ci/install-deps.sh test

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/jov examples/tour.jov

# The test tools come first: the build then configures the tests that use them.
test: test-deps build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

sanitize: test-deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOV_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: sanitize
	ASAN_OPTIONS=detect_leaks=0 ctest --test-dir $(SANITIZE_BUILD) -j $(JOBS) --output-on-failure

# The program tests under LeakSanitizer; what is kept until exit on purpose
# is listed, with the reason, in tests/lsan.supp.
test-leaks: sanitize
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --test-dir $(SANITIZE_BUILD) -j $(JOBS) --output-on-failure -R '^program/'

# Every libFuzzer target for FUZZ_SECONDS, all at once (clang).
fuzz:
	@.ci/install-deps.sh fuzz
	FUZZ_BUILD=$(FUZZ_BUILD) tests/fuzz/run.sh $(FUZZ_SECONDS)

# Times every benchmark against the peer interpreters (installed when
# missing) and prints the medians and their ratios to lua5.4.
bench: build
	@bench/install-peers.sh
	@python3 bench/run.py --jov $(BUILD)/jov

# Installs into PREFIX (the build is configured for it, so the library
# directory jov reports is PREFIX/lib/jov).
install: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

# A Debian package of the build, installing into /usr (jov finds its module
# and libraries beside itself, whatever prefix the build was configured for).
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
