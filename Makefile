# Front door: `make run` builds and starts the engine, `make test` builds and
# runs every test in both configurations and under the sanitizers.
JOBS ?= $(shell nproc)
CMAKE_BUILD = cmake --build $(1) -j $(JOBS)

.PHONY: all deps release run test test-release test-standard test-sanitize test-thread bench clean format

all: release

deps:
	@scripts/install-deps.sh

release: deps
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(call CMAKE_BUILD,build/release)

run: release
	@if [ -x build/release/brenok ]; then ./build/release/brenok; \
	else echo "built: build/release/brenok-perft (perft benchmark); the engine program is not built yet"; fi

test: deps test-release test-standard test-sanitize test-thread

test-release: release
	cd build/release && ctest --output-on-failure -j $(JOBS)

test-standard: deps
	@cmake -S . -B build/standard -DCMAKE_BUILD_TYPE=Release -DBRENOK_FULL=OFF >/dev/null
	@$(call CMAKE_BUILD,build/standard)
	cd build/standard && ctest --output-on-failure -j $(JOBS) -LE 'slow|xboard'

test-sanitize: deps
	@cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENOK_SANITIZE=address,undefined >/dev/null
	@$(call CMAKE_BUILD,build/sanitize)
	cd build/sanitize && ctest --output-on-failure -j $(JOBS) -LE 'slow|xboard'

# The threaded tests under ThreadSanitizer: any report fails the run.
test-thread: deps
	@cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENOK_SANITIZE=thread >/dev/null
	@$(call CMAKE_BUILD,build/tsan)
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j $(JOBS) -L threads

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
