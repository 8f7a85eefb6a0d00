# shellcheck shell=bash
# Sourced by the scripts that show the Windows program on Xvfb under Wine: a throwaway prefix in which
# windows get focus without a window manager and "MS Sans Serif" is itself, and an Xvfb of their own.

export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# wait_until SECONDS WHAT COMMAND...: polls COMMAND until it succeeds; fails naming WHAT after SECONDS.
wait_until() {
    local limit=$1 what=$2 deadline
    shift 2
    deadline=$((SECONDS + limit))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "timed out after ${limit} s waiting for $what" >&2
            return 1
        fi
        sleep 0.1
    done
}

# start_xvfb FOLDER [DPI]: starts an Xvfb on a free display and exports DISPLAY; XVFB_PID is its process.
start_xvfb() {
    local folder=$1 dpi=${2:-96}
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi "$dpi" -nolisten tcp 3>"$folder/display" >/dev/null 2>"$folder/xvfb.log" &
    # shellcheck disable=SC2034 # read by the scripts that source this file
    XVFB_PID=$!
    wait_until 30 "Xvfb to start" test -s "$folder/display"
    DISPLAY=:$(head -n 1 "$folder/display")
    export DISPLAY
}

# make_window_prefix: boots the prefix named by WINEPREFIX (empty or new) under the current DISPLAY.
make_window_prefix() {
    timeout 120 wineboot -i >/dev/null 2>&1
    # The first boot is over once the server has ended with its last process.
    timeout 120 wineserver -w
    # Unmanaged windows: Wine draws the frames and gives the focus itself, and waits for no window manager.
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    # This Wine does not look in /usr/share/wine/fonts (fonts-wine): without a copy "MS Sans Serif" falls
    # back to another face and the caption buttons show letters.
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/"
}

# set_game_folder WINDOWS_PATH: the registry value that the game's 32-bit installer writes.
set_game_folder() {
    timeout 60 wine reg add 'HKLM\Software\Unreal Technology\Installed Apps\UnrealTournament' \
        /v Folder /t REG_SZ /d "$1" /f /reg:32 >/dev/null
}
