# Entry points for a fresh Debian 12 machine. Each target installs the system
# packages it needs (only the missing ones), then configures and builds.
.PHONY: all deps demo test build clean

CMAKE_BUILD = cmake --build --preset

all: build

deps:
	@scripts/install-deps.sh build test

build: deps
	cmake --preset release >/dev/null
	$(CMAKE_BUILD) release

demo: build
	@mkdir -p out
	build/release/tools/engine_demo out/default.ppm
	@echo "Rendered the default frame: $(CURDIR)/out/default.ppm"

test: build
	ctest --preset release

clean:
	rm -rf build out
