# Two entry points: `make run` brings up the default device, `make test` runs the suite.
# Both install what is missing first and build incrementally.
BUILD ?= build
DEVICE ?= .device
JOBS ?= $(shell nproc)

.PHONY: all deps build run test bench asan clean

all: build

deps:
	@scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	@echo "Configuring the build in $(BUILD) ..."
	@mkdir -p $(BUILD) && cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  > $(BUILD)/configure.log || { cat $(BUILD)/configure.log; exit 1; }

build: deps $(BUILD)/CMakeCache.txt
	@scripts/quiet_build.sh $(BUILD) $(JOBS)

# What running a device with Hushwarden needs; the tests and benchmarks are built by `make test`.
RUN_TARGETS = devicehost emuctl sysui Hushwarden wakelaunch Dialogs report report_data Keysnare Cabhooks \
              hushwarden_languages

# A build with nothing to do prints nothing, a real one a few lines of progress.
run: deps $(BUILD)/CMakeCache.txt
	@scripts/quiet_build.sh $(BUILD) $(JOBS) $(RUN_TARGETS)
	@scripts/run.sh $(BUILD) $(DEVICE)

test: build
	@scripts/deps.sh --test
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@scripts/bench.sh $(BUILD)

# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own tree
# (CI runs it after `make test`). The first error stops the process that has it; one in
# a process a test started (the device's host, a program it started, emuctl) fails that
# test too: the test device reads their reports from the host's log.
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

asan: deps
	@scripts/deps.sh --test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DHW_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 600

clean:
	rm -rf $(BUILD) build-asan
