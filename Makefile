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

BRIMVALE = build/release/tools/brimvale
# The three models side by side, same colours, scatter on.
SHEET_SETTINGS = --size 640x360 --set scatter=70 --set "scatter scale=60" --set "scatter random seed=7"
LABEL = --text:x=20:y=44:size=30:font=DejaVuSans:color=1,1,1,1

demo: build
	@mkdir -p out
	$(BRIMVALE) render -o out/default.png
	for model in Atmosphere Organic Mineral; do \
	  $(BRIMVALE) render -o out/model-$$model.png --set model=$$model $(SHEET_SETTINGS) || exit 1; \
	done
	oiiotool out/model-Atmosphere.png $(LABEL) Atmosphere out/model-Organic.png $(LABEL) Organic \
	  out/model-Mineral.png $(LABEL) Mineral --mosaic:pad=8 3x1 -o out/models.png
	@echo "Rendered the default frame: $(CURDIR)/out/default.png"
	@echo "Rendered the contact sheet: $(CURDIR)/out/models.png"

test: build
	ctest --preset release

clean:
	rm -rf build out
