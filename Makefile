# SPDX-License-Identifier: GPL-3.0-or-later
# The two everyday commands are `make run` and `make test`; both install what is
# missing first (scripts/install-deps), so a fresh Debian machine needs nothing else.

BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
BENCH_BUILD_DIR ?= build-bench
PACKAGE_BUILD_DIR ?= build-package
JOBS           ?= $(shell nproc)
GENERATOR      := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps build run test bench fuzz package clean web web-serve web-test

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMEMTREL_TESTS=OFF -DMEMTREL_BENCH=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/zym11 $(ARGS)

test: deps
	cmake -S . -B $(TEST_BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DMEMTREL_SANITIZE=ON -DMEMTREL_BENCH=OFF
	cmake --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) web-test BUILD_DIR=$(TEST_BUILD_DIR)

bench: deps
	cmake -S . -B $(BENCH_BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DMEMTREL_TESTS=OFF
	cmake --build $(BENCH_BUILD_DIR) -j $(JOBS)
	$(BENCH_BUILD_DIR)/bench/memtrel_bench
	@for s in bench/*.sh; do [ -x "$$s" ] && BUILD_DIR=$(BENCH_BUILD_DIR) "$$s" || true; done

# Coverage-guided fuzzing with clang's libFuzzer in build-fuzz/; FUZZ_SECONDS
# per target (default 30), findings kept under ~/.cache/memtrel-fuzz.
fuzz:
	@scripts/install-deps --fuzz
	FUZZ_JOBS=$(JOBS) scripts/fuzz

# The Debian package, built the Debian way: dpkg-buildpackage with debian/
# (debhelper, CMake with Ninja, Debian's compiler flags with every hardening
# flag, the tests run by dh_auto_test) from a clean copy of the source; leaves
# memtrel_<version>_<arch>.deb and the source package in build-package/
# (scripts/build-package). DEB_BUILD_OPTIONS=nocheck leaves the tests out.
package:
	@scripts/install-deps --package
	scripts/build-package $(PACKAGE_BUILD_DIR)

# The browser face in build-web/ (the core in WebAssembly and the page);
# web-serve serves it on http://localhost:8011/, web-test checks the page's
# code with eslint and runs its tests (on the module's own build for Node)
# against memtrel and the simulated radio of BUILD_DIR.
web:
	@scripts/install-deps --web
	$(MAKE) -f web/web.mk -j $(JOBS)

web-serve: web
	python3 -m http.server 8011 --bind 127.0.0.1 --directory build-web

web-test: web
	$(MAKE) -f web/web.mk -j $(JOBS) node-module lint
	MEMTREL_BUILD_DIR=$(abspath $(BUILD_DIR)) node --test web/test/*.test.mjs

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(BENCH_BUILD_DIR) $(PACKAGE_BUILD_DIR) build-fuzz build-web build-web-obj
