# The two commands: `make run` builds and starts the program, `make test` builds and runs every
# test. Both install what is missing first (scripts/install-deps). The builds are the presets of
# CMakePresets.json, each in build/<preset>: `make test` uses dev, `make run` and `make package`
# use release.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test package bench clean

run:
	scripts/install-deps run
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target quorvel
	build/release/app/quorvel

test:
	scripts/install-deps test
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

# The Debian package of the program: build/release/packages/quorvel_<version>_<arch>.deb
package:
	scripts/install-deps run package
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target package

bench:
	scripts/install-deps run bench
	cmake --preset release -B build/bench -DKW_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build $(WINDOWS_DIR)

# Windows (mingw-w64, tests under Wine): `make windows` builds every Windows target into
# build-windows/, `make test-windows` builds them and runs their suites under Wine.
# The windows preset's folder.
WINDOWS_DIR := build-windows

.PHONY: windows test-windows bench-windows

windows:
	scripts/install-deps windows
	scripts/windows-locale
	JOBS=$(JOBS) scripts/windows-gtest $(WINDOWS_DIR)
	cmake --preset windows $(WINDOWS_CMAKE_FLAGS)
	cmake --build --preset windows -j $(JOBS)

# The consumer project (label subproject) builds the whole library once more; like the asan and
# release test presets, the Windows run leaves it out (KW_WINDOWS_CTEST_ARGS= runs it too).
KW_WINDOWS_CTEST_ARGS ?= -LE subproject

test-windows: windows
	JOBS=$(JOBS) scripts/wine-test $(WINDOWS_DIR) $(KW_WINDOWS_CTEST_ARGS)

# Start-up of Quorvel.exe against the minimal Win32 window, both under Wine (bench/README.md):
# builds the yardstick into build-windows/ and runs bench/app/compare_startup_wine.sh.
bench-windows: windows
	scripts/install-deps bench-windows
	cmake --preset windows -DKW_BUILD_BENCH=ON $(WINDOWS_CMAKE_FLAGS)
	cmake --build --preset windows -j $(JOBS) --target kw_minimal_win32_window quorvel_dist
	bench/app/compare_startup_wine.sh $(WINDOWS_DIR)
