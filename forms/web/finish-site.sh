#!/bin/sh
# Adds to the built site what serving it and opening it from a file need:
#   quillop.wasm.js                the WebAssembly as base64, for a page opened
#                                  from a file (page_start.js loads it then)
#   quillop.wasm.gz, quillop.js.gz for servers that send a file's .gz beside
#                                  it (nginx's gzip_static); gzip -n stores no
#                                  name or time, so the same build gives the
#                                  same bytes
#   finish-site.sh SITE
set -eu
cd "$1"
{ printf 'self.quillopWasm = "'; base64 -w0 quillop.wasm; printf '";\n'; } >quillop.wasm.js.new
mv quillop.wasm.js.new quillop.wasm.js
for file in quillop.wasm quillop.js; do
  gzip -9 -n -c "$file" >"$file.gz.new"
  mv "$file.gz.new" "$file.gz"
done
