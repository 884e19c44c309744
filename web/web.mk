# SPDX-License-Identifier: GPL-3.0-or-later
# The browser face: the core compiled with Debian's emscripten into one
# WebAssembly module (build-web/memtrel.wasm) beside the static page, whose one
# script (build-web/memtrel.js) is the module's loader (built for the browser
# only) followed by the page's modules (web/page/js/, with the desktop forms'
# words) bundled and minified by esbuild. Run from the top folder:
# make -f web/web.mk (or `make web`); `make -f web/web.mk node-module` builds
# the module for Node's tests, `lint` checks the page's code with eslint.

WEB_DIR ?= build-web
WEB_OBJ ?= build-web-obj
EMXX    ?= em++
# Emscripten's JavaScript optimiser needs Debian's acorn.
export NODE_PATH := /usr/share/nodejs

# The core's rule files, by name: the windows' toolkit and everything that
# reads or writes a path stay out (the page hands the core bytes and takes
# bytes back, so storage comes in as its bytes part alone), the dialogs whose
# procedures the page runs on its in-memory dialog, and the bindings.
WEB_SOURCES := \
  document/channels.cpp document/codecs.cpp document/image_listing.cpp \
  document/panel_model.cpp document/radio_data_file.cpp \
  document/radio_document.cpp document/received_image.cpp \
  document/settings.cpp document/text.cpp \
  storage/document_bytes.cpp \
  editing/channel_clipboard.cpp editing/channel_editor.cpp editing/channel_ranges.cpp \
  editing/channel_editor_dialog.cpp editing/channel_list.cpp \
  editing/csv_channels.cpp editing/csv_channels_dialog.cpp \
  editing/memory_list.cpp editing/merge.cpp editing/merge_dialog.cpp editing/repeaters.cpp \
  editing/session.cpp editing/text_helpers.cpp \
  paging/autodial.cpp paging/page_codes.cpp paging/paging_options.cpp \
  paging/paging_rows.cpp paging/tx_messages.cpp \
  transfer/progress.cpp transfer/receive.cpp transfer/send.cpp \
  transfer/serial_port.cpp transfer/transfer.cpp \
  platform/serial_driver.cpp \
  web/bindings.cpp web/web_platform.cpp

WEB_OBJECTS := $(patsubst %.cpp,$(WEB_OBJ)/%.o,$(WEB_SOURCES))
WEB_STATIC  := index.html style.css manifest.webmanifest sw.js icon.svg
# nlohmann-json (the repeater directory) is header-only: the same Debian
# headers, seen through a folder of their own so that no other system header
# comes in.
WEB_INCLUDE := $(WEB_OBJ)/include
WEB_CXXFLAGS := -std=c++20 -Os -Wall -Wextra -I. -isystem $(WEB_INCLUDE) -MMD -MP
# No file system: the page hands the core bytes, never paths (half the
# loader's size).
WEB_LDFLAGS := -Os -lembind -sMODULARIZE=1 -sEXPORT_NAME=createMemtrel \
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=4MB -sTOTAL_STACK=512KB -sFILESYSTEM=0
# Node's tests load their own build of the module (the page's loader knows
# only the browser).
WEB_NODE ?= $(WEB_OBJ)/node

# The page's modules, bundled from main.js.
PAGE_MODULES := $(addprefix web/page/js/,main.js state.js ids.js site_storage.js dialogs.js \
  view.js panel.js channels.js sort.js repeaters.js forms.js files.js transfer.js commands.js)
NPM_TOOLS := web/node_modules/.package-lock.json
ESBUILD := web/node_modules/.bin/esbuild

.PHONY: all node-module lint
all: $(WEB_DIR)/memtrel.js $(WEB_DIR)/memtrel.wasm $(addprefix $(WEB_DIR)/,$(WEB_STATIC))
node-module: $(WEB_NODE)/memtrel.js

lint: $(NPM_TOOLS)
	cd web && node_modules/.bin/eslint page/js page/sw.js test eslint.config.js

# esbuild, eslint and puppeteer-core, as web/package-lock.json pins them.
$(NPM_TOOLS): web/package-lock.json web/package.json
	cd web && npm ci --no-audit --no-fund --loglevel=error
	touch $@

$(WEB_OBJ)/%.o: %.cpp | $(WEB_INCLUDE)/nlohmann
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

$(WEB_INCLUDE)/nlohmann:
	@mkdir -p $(WEB_INCLUDE)
	ln -sfn /usr/include/nlohmann $@

# em++ writes the loader and the module beside the objects.
$(WEB_OBJ)/memtrel.js: $(WEB_OBJECTS) web/web.mk
	$(EMXX) $(WEB_OBJECTS) $(WEB_LDFLAGS) -sENVIRONMENT=web -o $@

$(WEB_NODE)/memtrel.js: $(WEB_OBJECTS) web/web.mk
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_OBJECTS) $(WEB_LDFLAGS) -sENVIRONMENT=node -o $@

$(WEB_DIR)/memtrel.wasm: $(WEB_OBJ)/memtrel.js
	@mkdir -p $(dir $@)
	cp $(WEB_OBJ)/memtrel.wasm $@

# The page's modules in one minified bundle; the forms' words are the module
# 'memtrel-forms'.
$(WEB_OBJ)/page.js: $(PAGE_MODULES) $(WEB_OBJ)/ui_texts.js $(NPM_TOOLS)
	$(ESBUILD) web/page/js/main.js --bundle --minify --format=iife --target=es2020 \
	  --alias:memtrel-forms=./$(WEB_OBJ)/ui_texts.js --log-level=warning --outfile=$@

# The loader, minified (its top-level createMemtrel stays as it is named).
$(WEB_OBJ)/loader.min.js: $(WEB_OBJ)/memtrel.js $(NPM_TOOLS)
	$(ESBUILD) $< --minify --target=es2020 --log-level=warning --outfile=$@

# One script, run in one go: between separate deferred scripts the browser
# may lay out and paint the page before the core has drawn it.
$(WEB_DIR)/memtrel.js: $(WEB_OBJ)/loader.min.js $(WEB_OBJ)/page.js
	@mkdir -p $(dir $@)
	cat $^ > $@

# The titles and fixed words of the desktop's forms the page shows.
UI_FORMS := DlgMain DlgEditMemory DlgEditVfo DlgReadFT11 DlgWriteFT11 DlgWriteFT11Done DlgPageCodes DlgTxMsg \
  DlgAutoDial DlgPageOptions DlgMergeMem DlgListMemory DlgSortChannels DlgRepeaters
$(WEB_OBJ)/ui_texts.js: web/ui_texts.py web/web.mk $(patsubst %,resources/%.ui,$(UI_FORMS))
	@mkdir -p $(dir $@)
	python3 web/ui_texts.py resources $@ $(UI_FORMS)

# The service worker's store is named after the build: a digest of the files
# it stores (the worker checks the files it takes from the browser's cache
# against it, so the order here is the order of its kFiles).
WEB_STORED := index.html style.css memtrel.js memtrel.wasm manifest.webmanifest icon.svg
$(WEB_DIR)/sw.js: web/page/sw.js $(addprefix $(WEB_DIR)/,$(WEB_STORED))
	@mkdir -p $(dir $@)
	sed "s/@BUILD@/$$(cat $(addprefix $(WEB_DIR)/,$(WEB_STORED)) | sha256sum | cut -c1-16)/" $< > $@

$(WEB_DIR)/%: web/page/%
	@mkdir -p $(dir $@)
	cp $< $@

-include $(WEB_OBJECTS:.o=.d)
