# The browser face: the core compiled with Debian's emscripten into one
# WebAssembly module (build-web/memtrel.wasm) beside the static page, whose one
# script (build-web/memtrel.js) is the module's loader, the desktop forms'
# words and the page's code. Run from the top folder: make -f web/web.mk (or
# `make web`).

WEB_DIR ?= build-web
WEB_OBJ ?= build-web-obj
EMXX    ?= em++
# Emscripten's JavaScript optimiser needs Debian's acorn.
export NODE_PATH := /usr/share/nodejs

# The core's rule files (the windows' toolkit and the careful file save stay
# out: web/file_save.cpp stands in for the careful save), the dialogs whose
# procedures the page runs on its in-memory dialog, and the bindings.
WEB_SOURCES := \
  $(wildcard document/*.cpp) \
  $(filter-out %_dialog.cpp,$(wildcard editing/*.cpp)) \
  editing/channel_editor_dialog.cpp editing/merge_dialog.cpp \
  editing/csv_channels_dialog.cpp \
  $(wildcard paging/*.cpp) $(wildcard transfer/*.cpp) $(wildcard storage/*.cpp) \
  platform/serial_driver.cpp \
  web/bindings.cpp web/web_platform.cpp web/file_save.cpp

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
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker,node \
  -sINITIAL_MEMORY=4MB -sTOTAL_STACK=512KB -sFILESYSTEM=0

.PHONY: all
all: $(WEB_DIR)/memtrel.js $(WEB_DIR)/memtrel.wasm $(addprefix $(WEB_DIR)/,$(WEB_STATIC))

$(WEB_OBJ)/%.o: %.cpp | $(WEB_INCLUDE)/nlohmann
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

$(WEB_INCLUDE)/nlohmann:
	@mkdir -p $(WEB_INCLUDE)
	ln -sfn /usr/include/nlohmann $@

# em++ writes the loader and the module beside the objects.
$(WEB_OBJ)/memtrel.js: $(WEB_OBJECTS)
	$(EMXX) $(WEB_OBJECTS) $(WEB_LDFLAGS) -o $@

$(WEB_DIR)/memtrel.wasm: $(WEB_OBJ)/memtrel.js
	@mkdir -p $(dir $@)
	cp $(WEB_OBJ)/memtrel.wasm $@

# One script, run in one go: between separate deferred scripts the browser
# may lay out and paint the page before the core has drawn it.
# Node loads the same file for the loader (the page starts only in a browser).
$(WEB_DIR)/memtrel.js: $(WEB_OBJ)/memtrel.js $(WEB_OBJ)/ui_texts.js web/page/app.js
	@mkdir -p $(dir $@)
	cat $^ > $@

# The titles and fixed words of the desktop's forms the page shows.
UI_FORMS := DlgEditMemory DlgEditVfo DlgReadFT11 DlgWriteFT11 DlgWriteFT11Done DlgPageCodes DlgTxMsg \
  DlgAutoDial DlgPageOptions DlgMergeMem DlgListMemory
$(WEB_OBJ)/ui_texts.js: web/ui_texts.py web/web.mk $(patsubst %,resources/%.ui,$(UI_FORMS))
	@mkdir -p $(dir $@)
	python3 web/ui_texts.py resources $@ $(UI_FORMS)

# The service worker's store is named after the build: a digest of the files
# it stores.
WEB_STORED := index.html style.css memtrel.js memtrel.wasm manifest.webmanifest icon.svg
$(WEB_DIR)/sw.js: web/page/sw.js $(addprefix $(WEB_DIR)/,$(WEB_STORED))
	@mkdir -p $(dir $@)
	sed "s/@BUILD@/$$(cat $(addprefix $(WEB_DIR)/,$(WEB_STORED)) | sha256sum | cut -c1-16)/" $< > $@

$(WEB_DIR)/%: web/page/%
	@mkdir -p $(dir $@)
	cp $< $@

-include $(WEB_OBJECTS:.o=.d)
