# Entry points: `make run` and `make test` install what is missing, build,
# and run the main job or every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DOMB_WERROR=ON
# make install [PREFIX=/usr/local] [DESTDIR=staging dir]
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: setup build build-asan run test test-fast install uninstall format clean

setup:
	@./scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DOMB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	./scripts/run-main.sh $(BUILD)

# The sanitizer run comes first so that the plain run's summary is the last
# thing printed.  The sanitizer options travel with the tests themselves.
test: build build-asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The install rules live with the sources they install (CMake install()).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# What to remove is read from the same build's install rules.
uninstall: build
	DESTDIR="$(DESTDIR)" ./scripts/uninstall.sh $(BUILD) "$(PREFIX)"

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
