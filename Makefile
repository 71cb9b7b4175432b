# Front door: `make run` builds and starts the engine, `make test` builds and
# runs every test in both configurations, under the sanitizers and the fuzzers.
JOBS ?= $(shell nproc)
# The inner builds are make too; their directory lines are noise here.
MAKEFLAGS += --no-print-directory
comma := ,
# Ninja, when there, starts each test program's files while the engine's own
# library still compiles (make waits for the library first). A build
# directory keeps the generator it was made with.
GENERATOR = $(if $(wildcard $(1)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))
CONFIGURE = cmake -S . -B $(1) $(call GENERATOR,$(1)) $(2) >/dev/null
BUILD = cmake --build $(1) -j $(JOBS) $(2)
# bench/name_words.cpp builds brenok-name-words.
BENCHMARKS = $(patsubst bench/%.cpp,brenok-%,$(subst _,-,$(wildcard bench/*.cpp)))

.PHONY: all deps-engine deps-test engine tools release run test test-release test-standard \
	test-sanitize test-thread test-fuzz clean format

all: release

deps-engine:
	@scripts/install-deps.sh engine

deps-test:
	@scripts/install-deps.sh test

# The engine alone: playing needs no test program and no test package.
engine: deps-engine
	@$(call CONFIGURE,build/release,-DCMAKE_BUILD_TYPE=Release)
	@$(call BUILD,build/release,--target brenok)

# The table tools and the benchmark programs, beside the engine.
tools: deps-engine
	@$(call CONFIGURE,build/release,-DCMAKE_BUILD_TYPE=Release)
	@$(call BUILD,build/release,--target brenok brenok-tbgen brenok-tbpack $(BENCHMARKS))

run: engine
	@./build/release/brenok

release: deps-test
	@$(call CONFIGURE,build/release,-DCMAKE_BUILD_TYPE=Release)
	@$(call BUILD,build/release)

test: deps-test test-release test-standard test-sanitize test-thread test-fuzz

test-release: release
	cd build/release && ctest --no-tests=error --output-on-failure -j $(JOBS)

test-standard: deps-test
	@$(call CONFIGURE,build/standard,-DCMAKE_BUILD_TYPE=Release -DBRENOK_FULL=OFF)
	@$(call BUILD,build/standard)
	cd build/standard && ctest --no-tests=error --output-on-failure -j $(JOBS) -LE 'slow|xboard'

test-sanitize: deps-test
	@$(call CONFIGURE,build/sanitize,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENOK_SANITIZE=address$(comma)undefined)
	@$(call BUILD,build/sanitize)
	cd build/sanitize && ctest --no-tests=error --output-on-failure -j $(JOBS) -LE 'slow|xboard'

# The threaded tests under ThreadSanitizer: any report fails the run.
test-thread: deps-test
	@$(call CONFIGURE,build/tsan,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENOK_SANITIZE=thread)
	@$(call BUILD,build/tsan,--target threads_tests)
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --no-tests=error --output-on-failure -j $(JOBS) -L threads

# Every reader of outside data under libFuzzer (clang, with AddressSanitizer
# and UndefinedBehaviorSanitizer), each for a short run from its seeds.
test-fuzz: deps-test
	@CXX=clang++ $(call CONFIGURE,build/fuzz,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENOK_FUZZ=ON)
	@$(call BUILD,build/fuzz)
	cd build/fuzz && ctest --no-tests=error --output-on-failure -j $(JOBS) -L fuzz

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
