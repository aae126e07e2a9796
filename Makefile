# The two commands of the README: `make run` and `make test`. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SMOKE_SECONDS ?= 15
FUZZ_SECONDS ?= 60
# The link tests wait on the radio's protocol more than on the processor: run more at once,
# but not under the sanitizers, whose threads wake late enough on a busy processor to miss a
# 500 ms wait.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
SANITIZED_TEST_JOBS ?= $(JOBS)

.PHONY: deps configure programs build run test test-plain test-asan test-tsan fuzz-smoke \
	test-package deb bench demo demo-fleet clean fuzz

deps:
	@sh scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null

# `make run` builds the three programs and the files they read, nothing of the tests.
programs: configure
	@cmake --build $(BUILD) -j $(JOBS) --target programs

# Everything: the programs, the tests and the benchmarks.
build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: programs
	$(BUILD)/bin/radvex

# Warnings are errors for the tests, and only there: a user's `make run` or `make deb` with a
# newer compiler, which warns of more, must still build. -Werror is not the way: `make run` and
# `make test` share $(BUILD), and a flag that differs between them would make each rebuild
# everything the other built. Both compile with the same command instead; every compile's
# warnings are kept beside its object (scripts/record-warnings, the compiler launcher set in
# CMakeLists.txt), and the tests' builds end with scripts/check-warnings, which fails when any
# object of the tree was compiled with warnings, whichever of the two compiled it.
CHECK_WARNINGS = sh scripts/check-warnings

# The tests as built for users, the Debian package built and tried from an extracted tree, the
# tests again under AddressSanitizer with UndefinedBehaviorSanitizer, the radio link and its
# faults under ThreadSanitizer, and a short run of every fuzz target.
test: test-plain test-package test-asan test-tsan fuzz-smoke

# The link and fault tests time the protocol's waits to the millisecond: they run side by side
# with each other, after the tests that keep the processor busy.
TIMED_TESTS = -L '^(link|faults)$$'
define ctest_all
cd $(1) && ctest --output-on-failure -j $(JOBS) -LE '^(link|faults)$$' && \
	ctest --output-on-failure -j $(2) $(TIMED_TESTS)
endef

test-plain: build
	@$(CHECK_WARNINGS) $(BUILD)
	$(call ctest_all,$(BUILD),$(TEST_JOBS))

# Built with clang: gcc 12's -fsanitize=undefined miscompiles calls through member-function
# pointers taken from an array (the call gets a wild object pointer), failing sound tests.
test-asan: deps
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-asan -G Ninja -DRADVEX_ASAN=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@$(CHECK_WARNINGS) $(BUILD)-asan
	$(call ctest_all,$(BUILD)-asan,$(SANITIZED_TEST_JOBS))

test-tsan: deps
	@cmake -S . -B $(BUILD)-tsan -G Ninja -DRADVEX_TSAN=ON >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS) --target test_link test_faults radvex-cli radvex-sim
	@$(CHECK_WARNINGS) $(BUILD)-tsan
	cd $(BUILD)-tsan && ctest --output-on-failure -j $(SANITIZED_TEST_JOBS) $(TIMED_TESTS)

# The Debian package, radvex_<version>_<arch>.deb in $(BUILD)-deb/.
deb: deps
	@sh scripts/build-deb $(BUILD)-deb

test-package: deps
	@sh scripts/test-package $(BUILD)

fuzz-smoke: deps
	@sh scripts/fuzz-run $(BUILD)-fuzz $(FUZZ_SMOKE_SECONDS)

# Every fuzz target for FUZZ_SECONDS seconds (make fuzz FUZZ_SECONDS=600).
fuzz: deps
	@sh scripts/fuzz-run $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: build
	@sh bench/run-all $(BUILD)

demo: programs
	@sh scripts/demo $(BUILD)

demo-fleet: programs
	@sh scripts/demo-fleet $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan $(BUILD)-fuzz $(BUILD)-deb
