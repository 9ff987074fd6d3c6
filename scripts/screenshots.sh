#!/usr/bin/env bash
# scripts/screenshots.sh: a picture of each kind of message box, of the wait and gauge windows, of
# the password dialog and of the Open and Save choosers, as the desktop toolkit shows them: into
# docs/images/ under a plain window manager (twm), each window with its frame, and into
# docs/images/bare/ on an X server without one. Each window is answered once taken.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
source "$MERVANT_ROOT/scripts/xvfb.sh"
# twm draws the title bars, with the X core fonts of xfonts-base; ImageMagick takes the pictures.
mervant_need_packages "${MERVANT_BUILD_PACKAGES[@]}" "${MERVANT_WINDOW_TEST_PACKAGES[@]}"
mervant_build "$MERVANT_ROOT/build" -- mervant_cli failing_host
mervant="$MERVANT_ROOT/build/cli/mervant"
images="$MERVANT_ROOT/docs/images"
mkdir -p "$images"

mervant_start_xvfb
export DISPLAY="$MERVANT_XVFB_DISPLAY"
twmrc="$MERVANT_XVFB_HOME/twmrc"
cat >"$twmrc" <<'TWMRC'
NoGrabServer
RandomPlacement
BorderWidth 1
TitleFont "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1"
MenuFont "fixed"
IconFont "fixed"
ResizeFont "fixed"
IconManagerFont "fixed"
Color { TitleBackground "#1f4e8c" TitleForeground "white" BorderColor "#1f4e8c" }
TWMRC
twm_pid=""
trap 'kill $twm_pid 2>/dev/null || true; mervant_stop_xvfb' EXIT

# A folder for the choosers, with names whose order shows: folders first, umlauts in their place.
# The choosers show its path: where a mount namespace of our own can be had (as root), the folder
# is on a tmpfs at /mnt there, so that the pictures show no path of the machine that took them.
make_folder() {
  mkdir -p "$1/Archiv" "$1/Ältere Daten"
  for name in Übersicht.txt kunden.dat LIEFERANTEN.DAT artikel.dat Zahlungen.dat; do : >"$1/$name"; done
}
in_folder() {  # in_folder COMMAND...: the command where $files is
  if [ "$files" = /mnt/Kasse/Daten ]; then
    unshare --mount sh -c "mount -t tmpfs mervant /mnt && $(declare -f make_folder) && make_folder /mnt/Kasse/Daten && exec \"\$@\"" sh "$@"
  else
    "$@"
  fi
}
if unshare --mount true 2>/dev/null; then
  files=/mnt/Kasse/Daten
else
  files="$MERVANT_XVFB_HOME/Kasse/Daten"
  make_folder "$files"
fi

# shoot NAME PATTERN COMMAND...: shows the window, takes it (with the window manager's frame,
# where there is one) into $images/NAME.png and answers it with $SHOOT_KEY (Return). With
# SHOOT_TYPE set, that text is typed into the window first.
shoot() {
  local name="$1" pattern="$2"
  shift 2
  "$@" >/dev/null 2>&1 &
  local shown=$! window="" tries=0
  while [ -z "$window" ] && [ $tries -lt 250 ]; do
    window="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1 || true)"
    sleep 0.02
    tries=$((tries + 1))
  done
  [ -n "$window" ] || { echo "screenshots: no window for $name" >&2; return 1; }
  [ -n "${SHOOT_TYPE:-}" ] && timeout 5 xdotool windowfocus --sync "$window" type "$SHOOT_TYPE"
  sleep 0.3  # painted, and framed by the window manager
  # The frame is the window manager's parent of the window; without one the window itself.
  local parent taken
  parent="$(xwininfo -id "$window" -tree | awk '/Parent window id:/{print $4}')"
  taken="$window"
  [ "$parent" != "$(xwininfo -root | awk '/Window id:/{print $4}')" ] && taken="$parent"
  local frame
  frame="$(xwininfo -id "$taken" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w"x"h"+"x"+"y}')"
  import -window root -crop "$frame" +repage "$images/$name.png"
  timeout 5 xdotool windowfocus --sync "$window" key "${SHOOT_KEY:-Return}"
  wait "$shown" || true
  echo "$images/$name.png ($frame)"
}

shoot_all() {
  shoot error "^Fehler" "$mervant" ERRORWINDOW "Die Datei KUNDEN.DAT wurde nicht gefunden." 'C:\\DATEN\\KUNDEN.DAT'
  shoot information "^Information" "$mervant" MELDEWINDOW "" "Der Monatsabschluss ist gespeichert." "Rückfragen an kunde@firma.de & Co."
  shoot confirmation "^Best" "$mervant" JANEIN "Sollen die markierten Buchungen gelöscht werden?" "Das lässt sich nicht rückgängig machen."
  shoot application-error "^Anwendungsfehler" "$MERVANT_ROOT/build/tests/platform/failing_host" "$MERVANT_ROOT/build/libmervant.so"
  # The modeless windows stay while the script that opened them waits; Return does nothing to them.
  shoot wait-window "^Wait$" sh -c "{ echo 'WAITWINDOW \"Die Artikeldatei wird gesichert.\" \"Bitte warten Sie einen Moment.\"'; echo 'DELAY 1500'; } | '$mervant' --batch"
  shoot gauge-window "^GaugeWindow$" sh -c "{ echo 'GAUGEWINDOW \"&Kopieren der Artikeldatei\" 63'; echo 'DELAY 1500'; } | '$mervant' --batch"
  SHOOT_TYPE=geheim shoot password-dialog "^Passwort$" "$mervant" PASSWORD geheim
  SHOOT_KEY=Escape shoot open-chooser "^Kunden laden$" in_folder "$mervant" DOFILEOPEN 0 "$files" 'Daten (*.DAT)\0*.DAT\0Alle Dateien\0*.*\0' "Kunden laden"
  SHOOT_KEY=Escape SHOOT_TYPE=neu.dat shoot save-chooser "^Speichern unter$" in_folder "$mervant" DOFILESAVE 0 "$files" 'Daten (*.DAT)\0*.DAT\0' ""
}

# On the bare server first, then under twm.
images="$MERVANT_ROOT/docs/images/bare"
mkdir -p "$images"
shoot_all
HOME="$MERVANT_XVFB_HOME" twm -f "$twmrc" >/dev/null 2>&1 &
twm_pid=$!
sleep 0.3
images="$MERVANT_ROOT/docs/images"
shoot_all
