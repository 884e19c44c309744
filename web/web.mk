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
  editing/channel_clipboard.cpp editing/channel_editor.cpp \
  editing/channel_editor_dialog.cpp editing/channel_list.cpp \
  editing/csv_channels.cpp editing/csv_channels_dialog.cpp \
  editing/memory_list.cpp editing/merge.cpp editing/merge_dialog.cpp \
  editing/session.cpp editing/text_helpers.cpp \
  paging/autodial.cpp paging/page_codes.cpp paging/paging_options.cpp \
  paging/paging_rows.cpp paging/tx_messages.cpp \
  transfer/progress.cpp transfer/receive.cpp transfer/send.cpp \
  transfer/serial_port.cpp transfer/transfer.cpp \
  platform/serial_driver.cpp \
  web/bindings.cpp web/web_platform.cpp

WEB_OBJECTS := $(patsubst %.cpp,$(WEB_OBJ)/%.o,$(WEB_SOURCES))
WEB_STATIC  := index.html style.css manifest.webmanifest sw.js icon.svg
WEB_CXXFLAGS := -std=c++20 -Os -Wall -Wextra -I. -MMD -MP
# No file system: the page hands the core bytes, never paths (half the
# loader's size).
WEB_LDFLAGS := -Os -lembind -sMODULARIZE=1 -sEXPORT_NAME=createMemtrel \
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker,node \
  -sINITIAL_MEMORY=4MB -sTOTAL_STACK=512KB -sFILESYSTEM=0

.PHONY: all
all: $(WEB_DIR)/memtrel.js $(WEB_DIR)/memtrel.wasm $(addprefix $(WEB_DIR)/,$(WEB_STATIC))

$(WEB_OBJ)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(EMXX) $(WEB_CXXFLAGS) -c $< -o $@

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
