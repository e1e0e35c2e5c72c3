# What a screen reader's test session shares; source it after tools/lib.sh.
#   accessibility_session DIR
#       an Xvfb of its own, a private D-Bus session bus and the AT-SPI bus,
#       HOME and the XDG folders under DIR (so no one's own settings count),
#       and a stand-in URL opener first on PATH that appends each address it
#       is asked to open to DIR/opened
#   recording_speech_dispatcher DIR
#       a speech-dispatcher whose one output module writes each text it is
#       given to DIR/spoken instead of sounding it; exports SPEECHD_ADDRESS
accessibility_session() {
  local dir=$1
  mkdir -p "$dir/bin" "$dir/runtime" "$dir/home/.config" "$dir/home/.local/share" "$dir/home/.cache"
  chmod 700 "$dir/runtime"
  cat >"$dir/bin/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" >> '$dir/opened'
OPENER
  chmod +x "$dir/bin/xdg-open"
  export PATH="$dir/bin:$PATH" XDG_RUNTIME_DIR="$dir/runtime" HOME="$dir/home"
  export XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share" XDG_CACHE_HOME="$dir/home/.cache"
  # No dconf on a private bus: settings (the accessibility switch a screen
  # reader turns on) live in each process's memory.
  export GSETTINGS_BACKEND=memory
  unset QT_QPA_PLATFORM
  start_xvfb
  start_session_bus "$dir"
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  kill_at_exit $!
}

recording_speech_dispatcher() {
  local dir=$1
  mkdir -p "$dir/speechd/modules"
  cat >"$dir/speechd/speechd.conf" <<CONF
LogLevel 3
LogDir "$dir/speechd"
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF
  # The generic module runs the command through the shell for each piece
  # of text, in order, $DATA quoted.
  cat >"$dir/speechd/modules/record.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $dir/spoken"
GenericLanguage "en" "english" "utf-8"
AddVoice "en" "MALE1" "recorder"
CONF
  speech-dispatcher --run-single --timeout 0 --config-dir "$dir/speechd" --communication-method unix_socket \
    --socket-path "$dir/speechd.sock" --pid-file "$dir/speechd.pid" </dev/null >"$dir/speechd.out" 2>&1 &
  kill_at_exit $!
  export SPEECHD_ADDRESS="unix_socket:$dir/speechd.sock"
  _speechd_listening() { [ -S "$dir/speechd.sock" ]; }
  wait_until 20 "speech-dispatcher to listen" _speechd_listening
}
