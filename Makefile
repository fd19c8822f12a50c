# Thin wrappers over the CMake presets. Every target installs what it needs first.
JOBS ?= $(shell nproc)
CTEST_JOBS ?= $(JOBS)
# The tests that draw open windows: on a display of their own (Xvfb, Mesa's software renderer), so
# that they run the same on a machine without one and open nothing on a developer's screen. Without
# xvfb-run they skip. (Expanded when a recipe runs: after `setup` has installed it.)
XVFB = $(if $(shell command -v xvfb-run),xvfb-run -a -s "-screen 0 1280x720x24")

.PHONY: setup play test test-sanitized release bench fuzz format sounds clean

setup:
	bash scripts/install-deps.sh

play: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target ridgeline
	./build/release/app/ridgeline

test: setup
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	$(XVFB) ctest --preset debug -j $(CTEST_JOBS)

test-sanitized: setup
	cmake --preset asan-ubsan
	cmake --build --preset asan-ubsan -j $(JOBS)
	$(XVFB) ctest --preset asan-ubsan -j $(CTEST_JOBS)

# The whole release tree (game, tests, benchmarks), so an optimised build of anything cannot rot.
release: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

bench: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target ridgeline_bench
	./build/release/bench/ridgeline_bench $(BENCH_ARGS)

# Each fuzz target for FUZZ_SECONDS (default 600); `bash scripts/fuzz.sh smoke` is CI's short run.
fuzz: setup
	bash scripts/fuzz.sh

# Writes the synthesised sounds (tools/sound_synth) into content/sounds again.
sounds: setup
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target ridgeline_make_sounds
	./build/release/tools/ridgeline_make_sounds content/sounds

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
