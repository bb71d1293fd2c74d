# Entry points for a fresh Debian 12 machine. Each target installs the system
# packages it needs (only the missing ones), then configures and builds.
.PHONY: all deps demo test build windows clean

CMAKE_BUILD = cmake --build --preset

all: build

deps:
	@scripts/install-deps.sh build test

build: deps
	cmake --preset release >/dev/null
	$(CMAKE_BUILD) release

# The Windows plug-in, cross-built with MinGW-w64; `make test` runs it under Wine.
windows: deps
	cmake --preset mingw >/dev/null
	$(CMAKE_BUILD) mingw -j2

demo: build windows
	@mkdir -p out
	build/release/tools/engine_demo out/default.ppm
	@echo "Rendered the default frame: $(CURDIR)/out/default.ppm"
	@echo "Windows plug-in: $(CURDIR)/build/mingw/host/Brimvale.aex"

test: build windows
	ctest --preset release

clean:
	rm -rf build out
