# shellcheck shell=bash
# The test scripts' kit, sourced by each of them: a work folder that goes on every exit together with the
# processes and wineservers started for it, throwaway prefixes (Wine-style files only, or booted by Wine),
# an X server on a display it picks itself, openbox on it, and waiting for a condition with a deadline.

kit_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

KIT_WORK=""       # the work folder of kit_begin
kit_name=""       # the script's name, for messages
kit_pids=()       # processes to stop on the way out, last started first
kit_prefixes=()   # booted Wine prefixes whose wineserver must end
kit_wine=()       # what Wine's commands run through: nothing for the machine's own Wine (kit_i386)

# kit_given_or_built GIVEN PRESET PATH [TARGET]: GIVEN as an absolute path when it is not empty; otherwise
# installs what is missing, builds the preset (only TARGET, when named) and gives build/PRESET/PATH.
kit_given_or_built() {
    if [ -n "$1" ]; then
        realpath "$1"
        return
    fi
    "$kit_root/scripts/setup" >&2
    cmake --preset "$2" >/dev/null
    cmake --build --preset "$2" ${4:+--target "$4"} >&2
    echo "$kit_root/build/$2/$3"
}

# kit_begin NAME: makes the work folder KIT_WORK and cleans up on every exit; a failing command is named.
kit_begin() {
    kit_name=$1
    KIT_WORK=$(mktemp -d "${TMPDIR:-/tmp}/korbo-$1.XXXXXX")
    trap kit_cleanup EXIT
    trap 'echo "$kit_name: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
}

kit_cleanup() {
    local prefix
    kit_cleanup_started
    for prefix in "${kit_prefixes[@]}"; do
        WINEPREFIX=$prefix timeout 30 "${kit_wine[@]}" wineserver -k 2>/dev/null || true
    done
    kit_prefixes=()
    if [ -n "$KIT_WORK" ]; then
        # Files the program made read-only must go too.
        chmod -R u+w "$KIT_WORK" 2>/dev/null || true
        rm -rf "$KIT_WORK"
    fi
}

# kit_cleanup_started: stops the processes started so far, last started first.
kit_cleanup_started() {
    local i
    for ((i = ${#kit_pids[@]} - 1; i >= 0; i--)); do
        kill "${kit_pids[i]}" 2>/dev/null || true
    done
    for ((i = ${#kit_pids[@]} - 1; i >= 0; i--)); do
        wait "${kit_pids[i]}" 2>/dev/null || true
    done
    kit_pids=()
}

# kit_started PID: stops the process on the way out.
kit_started() { kit_pids+=("$1"); }

# kit_ended PID: the process has been waited for; nothing to stop on the way out.
kit_ended() {
    local i
    for i in "${!kit_pids[@]}"; do
        [ "${kit_pids[i]}" != "$1" ] || unset 'kit_pids[i]'
    done
    kit_pids=("${kit_pids[@]}")
}

# kit_stop PID: stops a process now and waits for it.
kit_stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    kit_ended "$1"
}

# kit_wait SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails naming WHAT after SECONDS.
# KIT_WAIT_ALIVE, when set, is a process that must stay up meanwhile.
kit_wait() {
    local limit=$1 what=$2 deadline
    shift 2
    deadline=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        if [ -n "${KIT_WAIT_ALIVE:-}" ] && ! kill -0 "$KIT_WAIT_ALIVE" 2>/dev/null; then
            echo "$kit_name: process $KIT_WAIT_ALIVE ended while waiting for $what" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "$kit_name: timed out after $limit s waiting for $what" >&2
            return 1
        fi
        sleep 0.05
    done
}

# kit_fake_prefix FOLDER GAME_FOLDER [SYSTEM_REG]: a Wine-style prefix made of files alone, as the Linux
# program reads it: dosdevices/c: and a system.reg whose game key (32-bit view) names GAME_FOLDER (a C: path),
# or a copy of SYSTEM_REG, a registry file that Wine wrote. Makes the game's System folder and sets KIT_SYSTEM
# to it.
kit_fake_prefix() {
    local prefix=$1 folder=$2 escaped
    local relative=${folder#C:\\}
    KIT_SYSTEM=$prefix/drive_c/${relative//\\//}/System
    mkdir -p "$KIT_SYSTEM" "$prefix/dosdevices"
    ln -s ../drive_c "$prefix/dosdevices/c:"
    if [ $# -ge 3 ]; then
        cp "$3" "$prefix/system.reg"
        return
    fi
    escaped=${folder//\\/\\\\}
    printf '%s\n' 'WINE REGISTRY Version 2' ';; All keys relative to \\Machine' '' '#arch=win64' '' \
        '[Software\\Wow6432Node\\Unreal Technology\\Installed Apps\\UnrealTournament] 1740266400' \
        "\"Folder\"=\"$escaped\"" >"$prefix/system.reg"
}

# kit_wine_prefix FOLDER: boots a Wine prefix in FOLDER (new or empty) and exports WINEPREFIX. Windows get
# the focus without a window manager (Managed=N) and "MS Sans Serif" is itself.
kit_wine_prefix() {
    WINEPREFIX=$1
    export WINEPREFIX
    mkdir -p "$WINEPREFIX"
    kit_prefixes+=("$WINEPREFIX")
    timeout 300 "${kit_wine[@]}" wineboot -i >/dev/null 2>&1
    # The first boot is over once the server has ended with its last process.
    timeout 120 "${kit_wine[@]}" wineserver -w
    # Unmanaged windows: Wine draws the frames and gives the focus itself, and waits for no window manager.
    timeout 120 "${kit_wine[@]}" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # This Wine does not look in /usr/share/wine/fonts (fonts-wine): without a copy "MS Sans Serif" falls
    # back to another face and the caption buttons show letters.
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/"
    timeout 120 "${kit_wine[@]}" wineserver -w
}

# kit_i386: Wine's commands from here on are 32-bit Wine's, run under emulation in the i386 root
# (scripts/i386), which is made first when missing. The prefixes are then 32-bit ones.
kit_i386() {
    "$kit_root/scripts/i386" root
    kit_wine=("$kit_root/scripts/i386" run)
    export WINEARCH=win32
}

# kit_wine_game FOLDER [GAME_FOLDER]: kit_wine_prefix, and the game at GAME_FOLDER (default C:\UT) as its
# 32-bit installer registers it (kit_game_folder).
kit_wine_game() {
    kit_wine_prefix "$1"
    kit_game_folder "${2:-C:\UT}"
}

# kit_game_folder GAME_FOLDER: registers the game at GAME_FOLDER (a C: path) in WINEPREFIX's 32-bit view
# and makes its System folder, which KIT_SYSTEM names.
kit_game_folder() {
    local relative=${1#C:\\}
    timeout 120 "${kit_wine[@]}" wine reg add 'HKLM\Software\Unreal Technology\Installed Apps\UnrealTournament' \
        /v Folder /t REG_SZ /d "$1" /f /reg:32 >/dev/null
    KIT_SYSTEM=$WINEPREFIX/drive_c/${relative//\\//}/System
    mkdir -p "$KIT_SYSTEM"
}

# kit_xvfb WIDTHxHEIGHT [DPI]: starts Xvfb on a display it picks itself and exports DISPLAY; it is stopped on
# the way out.
kit_xvfb() {
    # A new file each time: the shell opens it in the background, so an old one could still be read before
    # it is emptied.
    kit_xvfb_in "$(mktemp "$KIT_WORK/display.XXXXXX")" "$@" || return 1
    kit_started "$KIT_XVFB"
}

# kit_xvfb_in FILE WIDTHxHEIGHT [DPI]: starts Xvfb, in a session of its own and holding no descriptor of
# ours, so that it may outlive the script; writes its display number to FILE and exports DISPLAY. KIT_XVFB is
# its process.
kit_xvfb_in() {
    local file=$1 size=$2 dpi=()
    [ $# -lt 3 ] || dpi=(-dpi "$3")
    setsid Xvfb -displayfd 3 -screen 0 "${size}x24" "${dpi[@]}" -nolisten tcp 3>"$file" </dev/null \
        >/dev/null 2>"$file.log" &
    KIT_XVFB=$!
    KIT_WAIT_ALIVE=$KIT_XVFB kit_wait 30 "Xvfb to start" grep -q '^[0-9]' "$file" || return 1
    DISPLAY=:$(head -n 1 "$file")
    export DISPLAY
}

# kit_openbox: starts openbox on DISPLAY and waits until it manages the screen; KIT_WM is its process.
kit_openbox() {
    openbox --sm-disable >"$KIT_WORK/openbox.log" 2>&1 &
    KIT_WM=$!
    kit_started "$KIT_WM"
    KIT_WAIT_ALIVE=$KIT_WM kit_wait 30 "openbox to manage the screen" kit_openbox_manages || return 1
}

kit_openbox_manages() {
    local check
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'
}

# kit_window TITLE: waits up to a minute for a visible window titled TITLE and prints its id.
kit_window() {
    timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1
}
