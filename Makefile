# Entry points for a fresh Debian 12 machine. Each target installs the system
# packages it needs (only the missing ones), then configures and builds.
.PHONY: all deps demo test build windows package clean check fuzz bench verify-math verify-math-mutation parallel-frames \
        test-release test-asan test-fuzz test-tsan farm-demo test-arm64 readme-usage

FUZZ_SECONDS ?= 600
FUZZERS = render_frame effect_main cli_values

all: build

deps:
	@scripts/install-deps.sh build test

# configure-and-build for one preset: $(call preset,NAME)
preset = cmake --preset $(1) >/dev/null && cmake --build --preset $(1)

build: deps
	$(call preset,release)

# The Windows plug-in, cross-built with MinGW-w64; `make test` runs it under Wine.
windows: deps
	$(call preset,mingw) -j2

# The packages, in dist/: the Windows installer (Brimvale-VERSION-x64.msi),
# the zip for installing by hand and the Debian package of the tool. With
# SIGN_PKCS12=FILE.p12 and SIGN_PASSWORD (on the command line or in the
# environment; never printed) the .aex and the .msi are signed, and
# SIGN_TIMESTAMP_URL adds a time stamp.
package: build windows
	@scripts/install-deps.sh package
	packaging/package.sh build/release build/mingw dist

BRIMVALE = build/release/tools/brimvale
# The three models side by side, same colours, scatter on.
SHEET_SETTINGS = --size 640x360 --set scatter=70 --set "scatter scale=60" --set "scatter random seed=7"
LABEL = --text:x=20:y=44:size=30:font=DejaVuSans:color=1,1,1,1

demo: build windows
	@mkdir -p out
	$(BRIMVALE) render -o out/default.png
	for model in Atmosphere Organic Mineral; do \
	  $(BRIMVALE) render -o out/model-$$model.png --set model=$$model $(SHEET_SETTINGS) || exit 1; \
	done
	oiiotool out/model-Atmosphere.png $(LABEL) Atmosphere out/model-Organic.png $(LABEL) Organic \
	  out/model-Mineral.png $(LABEL) Mineral --mosaic:pad=8 3x1 -o out/models.png
	scripts/parameter-sheet.sh $(BRIMVALE) $(CURDIR)/out
	@echo "Rendered the default frame: $(CURDIR)/out/default.png"
	@echo "Rendered the contact sheet: $(CURDIR)/out/models.png"
	@echo "Windows plug-in: $(CURDIR)/build/mingw/plugin/Brimvale.aex"

# README.md's usage block, written from the tool's help.
readme-usage: build
	scripts/readme-usage.sh $(BRIMVALE) README.md

# The Slurm example on a one-node cluster started for it (about half a
# minute): the test of `make test`, keeping its frames and logs in out/farm.
farm-demo: build
	tests/farm/slurm-farm-test.sh $(BRIMVALE) examples/slurm/render-shot.sh --keep $(CURDIR)/out/farm

# Every suite: the optimised build (with the Windows plug-in under Wine), the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, short
# fuzzing runs over the committed corpora and the concurrency tests under
# ThreadSanitizer.
test: test-release test-asan test-fuzz test-tsan
check: test

test-release: build windows
	@scripts/install-deps.sh package
	ctest --preset release

test-asan: deps
	$(call preset,asan)
	ctest --preset asan

test-fuzz: deps
	$(call preset,fuzz)
	ctest --preset fuzz

test-tsan: deps
	$(call preset,tsan)
	ctest --preset tsan -L concurrency

# Long fuzzing: FUZZ_SECONDS per target; new inputs go to build/fuzz-corpus/.
fuzz: deps
	$(call preset,fuzz)
	@for f in $(FUZZERS); do \
	  mkdir -p build/fuzz-corpus/$$f; \
	  echo "== $$f for $(FUZZ_SECONDS) s"; \
	  build/fuzz/fuzz/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    build/fuzz-corpus/$$f fuzz/corpus/$$f > build/fuzz-$$f.log 2>&1; rc=$$?; \
	  grep -E '^stat::|ERROR|SUMMARY|Test unit written' build/fuzz-$$f.log; \
	  echo "corpus: $$(ls build/fuzz-corpus/$$f | wc -l) files (log: build/fuzz-$$f.log)"; \
	  [ $$rc -eq 0 ] || exit $$rc; \
	done

# The performance goals: every benchmark case of bench/ in one run (a few
# minutes: the literal renderer takes seconds per 4K frame), then the table of
# goals with the measured ratios, the memcpy floor, ImageMagick and, when the
# command-line renderer is built, the end-to-end and peak-memory rows; then the
# Windows plug-in under Wine against the Linux one, both through EffectMain;
# then the float functions. The figures, with the date, machine and commit,
# go to BENCH_REPORT (docs/performance.md explains them).
BENCH_CLI ?= build/release/tools/brimvale
BENCH_REPORT ?= docs/performance-figures.md
WINE_PAIRS ?= 7
bench: deps
	@scripts/install-deps.sh bench
	$(call preset,release)
	$(call preset,mingw) -j2
	scripts/bench-report.sh $(BENCH_REPORT) build/release build/mingw $(WINE_PAIRS) $(BENCH_CLI)

# Eight host threads rendering frames at once, with the host's iteration
# threads and without: the threads the process gains, the throughput and one
# caller's speed-up, of Brimvale.so natively and of Brimvale.aex under Wine.
parallel-frames: build windows
	build/release/tests/wine/parallel_figures
	tests/wine/run-wine.sh build/release/tests/wine/prefix build/mingw/tests/wine/wine_host.exe parallel-figures

# The float functions against MPFR: every float input of the one-argument
# functions, every base of the sRGB powers (and every float of [0, 1] through
# the encoding's table power), 10^9 random pairs for the powers
# the models take from Curve and for atan2; the 8-bit direct-to-code path's
# estimate on every float of [2^-9, 1] and its codes on samples. Long (about
# 13 minutes on two cores, half of it for sine and cosine); uses every core.
# Not part of make test.
verify-math: deps
	@scripts/install-deps.sh verify
	cmake --preset release >/dev/null
	cmake --build --preset release --target verify_math
	build/release/tests/engine/math/verify_math

# The check of the encoding's table power with its error bound shrunk 1024
# times, and of the direct-to-code estimate with its bound and bracket shrunk
# 8 times: each must find mismatches (fails if one finds none), showing that
# the exhaustive checks catch a bound that does not hold. About two minutes.
verify-math-mutation: deps
	@scripts/install-deps.sh verify
	cmake --preset release >/dev/null
	cmake --build --preset release --target verify_math
	build/release/tests/engine/math/verify_math --mutate

# The engine on 64-bit Arm: cross-built, its suites run under qemu-user, and
# the checksums of a table of frames compared with this machine's on every
# path (scripts/test-arm64.sh). A few minutes; not part of make test.
test-arm64: deps
	@scripts/install-deps.sh arm64
	scripts/test-arm64.sh

clean:
	rm -rf build out dist
