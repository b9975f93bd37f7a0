# The two commands: `make run` builds and starts the program, `make test` builds and runs every
# test. Both install what is missing first (scripts/install-deps).
BUILD_DIR ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build bench clean

run:
	scripts/install-deps run
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target quorvel
	$(BUILD_DIR)/app/quorvel

test:
	scripts/install-deps test
	cmake -S . -B $(BUILD_DIR) -G Ninja -DKW_BUILD_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench:
	scripts/install-deps bench
	cmake -S . -B $(BUILD_DIR)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_BUILD_BENCH=ON -DKW_BUILD_TESTS=OFF
	cmake --build $(BUILD_DIR)-bench -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-bench $(BUILD_DIR)-san

# Windows (mingw-w64, tests under Wine): `make windows` builds every Windows target into
# build-windows/, `make test-windows` builds them and runs their suites under Wine.
WINDOWS_DIR ?= build-windows

.PHONY: windows test-windows

windows:
	scripts/install-deps windows
	scripts/windows-locale
	JOBS=$(JOBS) scripts/windows-gtest $(WINDOWS_DIR)
	cmake -S . -B $(WINDOWS_DIR) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/mingw-w64-x86_64.cmake \
	  -DGTest_DIR=$(abspath $(WINDOWS_DIR))/gtest/lib/cmake/GTest \
	  -DKW_BUILD_APP=OFF -DKW_BUILD_TESTS=ON $(WINDOWS_CMAKE_FLAGS)
	cmake --build $(WINDOWS_DIR) -j $(JOBS)

test-windows: windows
	JOBS=$(JOBS) scripts/wine-test $(WINDOWS_DIR)
