# The two commands of the README: `make run` and `make test`. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: deps build run test bench demo clean fuzz

deps:
	@sh scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/radvex

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS seconds (make fuzz FUZZ_SECONDS=600).
fuzz: deps
	@sh scripts/fuzz-run $(BUILD)-fuzz $(FUZZ_SECONDS)

bench: build
	@sh bench/run-all $(BUILD)

demo: build
	@sh scripts/demo $(BUILD)

clean:
	rm -rf $(BUILD)
