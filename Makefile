# KestrelPad: `make run` starts the app, `make test` runs every test layer.
# Both install whatever is missing first (Debian packages, npm packages).

BUILD   ?= build
JOBS    ?= $(shell nproc)
PAGE_SRC := $(shell find page/src page/index.html page/vite.config.ts page/tsconfig.json -type f 2>/dev/null)

.PHONY: all deps page host run test test-host test-page test-e2e test-windows windows bench bench-big fuzz faults format clean middleware install deb

all: host

deps: .deps-stamp page/node_modules/.package-lock.json

# Re-checks the Debian packages when the script changes (the check itself is quick).
.deps-stamp: scripts/install-deps.sh
	@bash scripts/install-deps.sh
	@touch $@

page/node_modules/.package-lock.json: page/package.json page/package-lock.json
	cd page && npm ci --no-audit --no-fund --loglevel=error
	@touch $@

page: page/dist/index.html

page/dist/index.html: $(PAGE_SRC) page/package-lock.json | deps
	cd page && npx tsc --noEmit && npx vite build --logLevel warn

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

host: page $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: all
	./$(BUILD)/kestrelpad

test: all
	$(MAKE) --no-print-directory test-host test-windows test-page test-e2e

test-host: host
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	bash tools/webview2/check_declarations.sh

test-page: deps
	cd page && npx vitest run

test-e2e: host
	bash scripts/run-e2e.sh

# The Windows build, cross-compiled with mingw-w64: build-windows/kestrelpad.exe
# and the installer build-windows/kestrelpad-setup-<version>.exe. The page's
# packing tool is the one built for this machine. With WEBVIEW2_LOADER (Microsoft's
# signed WebView2Loader.dll) and WEBVIEW2_ROOT_CA (the root its signature chains
# to), the loader is checked and shipped beside the program.
WIN_BUILD ?= build-windows

windows: page $(BUILD)/build.ninja
	cmake --build $(BUILD) --target kp_embed_assets
	cmake -S . -B $(WIN_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKP_EMBED_TOOL=$(abspath $(BUILD))/kp_embed_assets \
	  -DKP_WEBVIEW2_LOADER=$(WEBVIEW2_LOADER) -DKP_WEBVIEW2_ROOT_CA=$(WEBVIEW2_ROOT_CA) >/dev/null
	cmake --build $(WIN_BUILD) -j $(JOBS)

# The Windows build's tests under Wine (its own prefix in $(WIN_BUILD), its own X display).
test-windows: windows
	bash scripts/run-wine-tests.sh $(WIN_BUILD)

bench: all
	bash bench/run.sh

# Export and import of a note with 2 GB of videos, memory against a 20 MB package (needs ~9 GB free):
# the package commands alone, then the real program through its File menu.
bench-big: all
	KP_BENCH_MEDIA=videos KP_BENCH_MEDIA_MB=2048 KP_PACKAGE_BENCH=$(BUILD)/package_bench bash bench/note_package_bench.sh
	KP_BUILD_DIR=$(BUILD) KP_BENCH_MEDIA_MB=2048 node bench/big_package_app.mjs

# The long fault runs: 200 kills while typing, and 200 while a package is
# imported or pictures are downloaded (KP_KILL_ROUNDS, KP_KILL_SEED).
faults: host
	KP_KILL_ROUNDS=$${KP_KILL_ROUNDS:-200} KP_E2E_TIMEOUT_MS=14400000 bash scripts/run-e2e.sh e2e/kills.test.mjs e2e/kills_media.test.mjs

# `make install PREFIX=…` (and DESTDIR=… for staging): the executable, desktop
# entry, icons and metainfo. `make deb`: kestrelpad_<version>_<arch>.deb in DEBDIR.
PREFIX ?= /usr/local
DEBDIR ?= $(BUILD)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: all
	bash scripts/build-deb.sh $(BUILD) $(DEBDIR)

# The stand-in knowledge-base middleware on 127.0.0.1:8090 (the app's default server).
middleware: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kestrelpad-middleware
	./$(BUILD)/kestrelpad-middleware --host 127.0.0.1 --port 8090 $(MIDDLEWARE_ARGS)

fuzz: deps
	bash scripts/run-fuzzers.sh 60

format:
	clang-format -i $$(find host e2e/tools bench/tools -name '*.cpp' -o -name '*.h' -o -name '*.c')
	cd page && npx prettier --write src

clean:
	rm -rf $(BUILD) page/dist .deps-stamp
