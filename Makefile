# Thin driver over the CMake presets. `make test` and `make demo` work on a fresh
# Debian 12 machine as root: they install what is missing first.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
CTEST_FLAGS ?= --output-on-failure -j$(JOBS)

APT_PACKAGES := cmake make g++ clang libclang-rt-14-dev mingw-w64 libz-mingw-w64-dev \
  wine wine64 xvfb fonts-wqy-microhei xdotool imagemagick x11-utils \
  nlohmann-json3-dev googletest libssl-dev zlib1g-dev python3 openssl \
  zip unzip p7zip-full libarchive-tools curl

.PHONY: all deps host host-asan windows windows-x86 test test-host test-asan test-windows \
  demo clean

all: windows

# Installs only what is missing; silent unless apt fails.
deps:
	@missing=$$(for p in $(APT_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  log=$$(mktemp); \
	  { apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
	      --no-install-recommends $$missing; } >$$log 2>&1 || { cat $$log; rm -f $$log; exit 1; }; \
	  rm -f $$log; \
	fi

build/%/CMakeCache.txt:
	cmake --preset $* >/dev/null

host: deps build/host/CMakeCache.txt
	cmake --build build/host -j$(JOBS)

host-asan: deps build/host-asan/CMakeCache.txt
	cmake --build build/host-asan -j$(JOBS)

# The Windows builds run the host build's generators.
windows: host build/windows-x64/CMakeCache.txt
	cmake --build build/windows-x64 -j$(JOBS)

windows-x86: host build/windows-x86/CMakeCache.txt
	cmake --build build/windows-x86 -j$(JOBS)

test-host: host
	ctest --test-dir build/host $(CTEST_FLAGS)

test-asan: host-asan
	ctest --test-dir build/host-asan $(CTEST_FLAGS)

# A fresh template prefix per run; each suite clones it.
test-windows: windows
	tests/wine/make-template.sh --fresh
	ctest --test-dir build/windows-x64 $(CTEST_FLAGS)

test: deps
	@$(MAKE) --no-print-directory windows-x86
	@$(MAKE) --no-print-directory test-host
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory test-windows

# Installs and uninstalls the demo product under Wine on a virtual display and
# prints what happened; screenshots land in build/windows-x64/demo-run/.
demo: windows
	python3 tests/demo/run_demo.py --build build/windows-x64

clean:
	rm -rf build
