# The checks of scripts/e2e-packages. Source from bash in the repository's root.
#   check NAME CMD...            runs CMD, counts it as passed or failed, shows its output on failure
#   left_out WHAT                counts nothing, says why
#   program_cell NAME DESKTOP PROGRAM CELL   the end-to-end scenario's start-up, lamps and one band on PROGRAM
#   summary                      "N passed, N failed"; non-zero if any failed

PACKAGES_PASSED=0
PACKAGES_FAILED=0
DEB_INSTALLED_HERE=0

check() {
  local name=$1 out; shift
  if out=$("$@" 2>&1); then
    PACKAGES_PASSED=$((PACKAGES_PASSED + 1))
    echo "ok    $name"
    [ -z "$out" ] || sed 's/^/      /' <<<"$out"
  else
    PACKAGES_FAILED=$((PACKAGES_FAILED + 1))
    echo "FAIL  $name"
    sed 's/^/      /' <<<"$out"
  fi
}
left_out() { echo "--    left out: $1"; }
summary() {
  echo "$PACKAGES_PASSED passed, $PACKAGES_FAILED failed"
  [ "$PACKAGES_FAILED" -eq 0 ]
}

# "PATH TYPE LINK" for every file and link below a folder, directories left out.
tree_of() { (cd "$1" && find . ! -type d -printf '%P %y %l\n' | sort); }

# lintian with its informational and pedantic tags too. One tag is expected, and only that one:
# image-file-in-usr-lib, for the lamps and slider backdrops in /usr/lib/raziz/. The program reads its images
# from the folder that holds it, wherever that is, which is what keeps the .deb, the tarball and an install
# into any prefix one layout; /usr/share would need a second place to look, for this package alone.
deb_is_clean() {
  local deb=$1 tree=$2 report unexpected entry
  report=$(lintian -I --pedantic "$deb" 2>&1 | grep -v 'running with root privileges')
  unexpected=$(grep -v '^[EWIPX]: raziz: image-file-in-usr-lib ' <<<"$report" | grep -v '^$')
  [ -z "$unexpected" ] || { echo "lintian -I --pedantic:"; echo "$report"; return 1; }
  echo "lintian -I --pedantic: $(grep -c . <<<"$report") tag(s), each image-file-in-usr-lib"
  rm -rf "$tree" && mkdir -p "$tree" && dpkg-deb -x "$deb" "$tree" || return 1
  appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.xml >/dev/null ||
    { appstreamcli validate --no-net "$tree"/usr/share/metainfo/*.xml; return 1; }
  # desktop-file-utils 0.26 predates version 1.5 of the menu-entry format, which brought SingleMainWindow
  # (lintian's list of keys has it); every other complaint counts.
  entry=$(desktop-file-validate "$tree"/usr/share/applications/*.desktop 2>&1 |
          grep -v 'contains key "SingleMainWindow" in group "Desktop Entry"')
  [ -z "$entry" ] || { echo "$entry"; return 1; }
}

# The menu entry, its icon at every size and the AppStream metadata name one id; the licence is stated.
deb_identity_and_licence() {
  local tree=$1 entry id size got
  entry=$(ls "$tree"/usr/share/applications/*.desktop) || return 1
  id=$(basename "$entry" .desktop)
  for key in Icon StartupWMClass; do
    got=$(sed -n "s/^$key=//p" "$entry")
    [ "$got" = "$id" ] || { echo "$id.desktop has $key=$got"; return 1; }
  done
  grep -qx 'SingleMainWindow=true' "$entry" || { echo "$id.desktop lacks SingleMainWindow=true"; return 1; }
  for size in 16 22 24 32 48 64 128 256; do
    got=$(file -b "$tree/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
    grep -q "PNG image data, $size x $size," <<<"$got" || { echo "hicolor ${size}x$size: $got"; return 1; }
  done
  grep -q '<svg' "$tree/usr/share/icons/hicolor/scalable/apps/$id.svg" || { echo "no scalable $id.svg"; return 1; }
  grep -q "<id>$id</id>" "$tree/usr/share/metainfo/$id.metainfo.xml" &&
    grep -q '<project_license>MIT</project_license>' "$tree/usr/share/metainfo/$id.metainfo.xml" ||
    { echo "the metadata's id or licence is not $id, MIT"; return 1; }
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$tree"/usr/share/doc/raziz/copyright && grep -q '^License: Expat' "$tree"/usr/share/doc/raziz/copyright ||
    { echo "the copyright file does not state the MIT (Expat) licence in the machine-readable format"; return 1; }
  echo "$id: menu entry, StartupWMClass, icons ($(ls "$tree"/usr/share/icons/hicolor | xargs)), metadata"
}

# What the programs link is required; RtAudio and ALSA, which only the sound module loads, are recommended,
# and so is libpipewire, without which the program plays through libpulse on PipeWire's server too.
deb_relations() {
  local deb=$1 depends recommends
  depends=$(dpkg-deb -f "$deb" Depends) recommends=$(dpkg-deb -f "$deb" Recommends)
  echo "Depends: $depends"
  echo "Recommends: $recommends"
  grep -q 'libgtk-3-0' <<<"$depends" && grep -q 'libpulse0' <<<"$depends" ||
    { echo "the programs' own libraries are missing from Depends"; return 1; }
  ! grep -q 'librtaudio' <<<"$depends" || { echo "librtaudio is a Depends"; return 1; }
  grep -q 'librtaudio6' <<<"$recommends" || { echo "librtaudio6 is not recommended"; return 1; }
  grep -q 'libpipewire-0.3-0' <<<"$recommends" || { echo "libpipewire-0.3-0 is not recommended"; return 1; }
}

trees_agree() {
  local deb=$1 tarball=$2 dir=$3
  rm -rf "$dir" && mkdir -p "$dir"/deb "$dir"/tar "$dir"/prefix "$dir"/destdir
  dpkg-deb -x "$deb" "$dir"/deb && tar -xzf "$tarball" -C "$dir"/tar || return 1
  cmake --install build-package --prefix "$dir"/prefix >/dev/null || return 1
  DESTDIR=$dir/destdir cmake --install build-package >/dev/null || return 1
  tree_of "$dir"/deb/usr >"$dir"/deb.list
  [ -s "$dir"/deb.list ] || { echo "the .deb holds nothing under /usr"; return 1; }
  local other list
  for other in "$dir"/tar/raziz-* "$dir"/prefix "$dir"/destdir/usr; do
    list=$dir/$(basename "$other").list
    tree_of "$other" >"$list"
    diff -u "$dir"/deb.list "$list" >&2 || { echo "$other differs from the .deb"; return 1; }
  done
}

# Prints why the .deb may not be installed here, if it may not.
deb_install_refused() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "not root (dpkg -i changes the machine: CI runs this as root)"
  elif dpkg-query -W -f='${Status}' raziz 2>/dev/null | grep -q ' installed$'; then
    echo "a raziz package is installed already ($(dpkg-query -W -f='${Version}' raziz)); it is left alone"
  elif [ -e /usr/bin/raziz ] || [ -e /usr/lib/raziz ]; then
    echo "/usr/bin/raziz or /usr/lib/raziz exists outside any package; it is left alone"
  else
    return 1
  fi
}

# dpkg -i, waiting while another apt or dpkg holds the lock.
dpkg_waiting() {
  local tries=0 out
  until out=$(dpkg "$@" 2>&1); do
    grep -q 'lock' <<<"$out" && [ $tries -lt 120 ] || { echo "$out"; return 1; }
    tries=$((tries + 1))
    sleep 5
  done
}

# Each path the package holds, and whether it was on the machine: "PATH yes|no".
paths_present() {
  dpkg-deb -c "$1" | awk '{ p = $6; sub(/^\./, "", p); sub(/\/$/, "", p); if (p != "") print p }' |
    while read -r path; do
      if [ -e "$path" ] || [ -L "$path" ]; then echo "$path yes"; else echo "$path no"; fi
    done
}

deb_installs() {
  local deb=$1 before=$2 exec_line command
  paths_present "$deb" >"$before"
  DEB_INSTALLED_HERE=1
  dpkg_waiting -i "$deb" || return 1
  dpkg-query -W -f='${Status}\n' raziz | grep -q ' installed$' || { echo "dpkg says: $(dpkg-query -W raziz)"; return 1; }
  exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/com.riduvoaudio.raziz.desktop)
  command=$(command -v "${exec_line%% *}") || { echo "the menu entry's Exec=$exec_line is not on PATH"; return 1; }
  [ "$(readlink -f "$command")" = /usr/lib/raziz/raziz ] && [ -x /usr/lib/raziz/raziz ] ||
    { echo "Exec=$exec_line runs $command -> $(readlink -f "$command")"; return 1; }
  for image in verde.png rosso.png slider.png verde@2x.png rosso@2x.png slider@2x.png; do
    [ -f /usr/lib/raziz/$image ] || { echo "no /usr/lib/raziz/$image"; return 1; }
  done
}

deb_removes() {
  local before=$1 after bad
  dpkg_waiting -r raziz || return 1
  DEB_INSTALLED_HERE=0
  dpkg-query -W -f='${Status}\n' raziz 2>/dev/null | grep -q ' installed$' && { echo "raziz is still installed"; return 1; }
  after=$before.after
  awk '{ print $1 }' "$before" | while read -r path; do
    if [ -e "$path" ] || [ -L "$path" ]; then echo "$path yes"; else echo "$path no"; fi
  done >"$after"
  bad=$(diff "$before" "$after" | sed -n 's/^> //p')
  [ -z "$bad" ] || { echo "changed by installing and removing (path, now there?):"; echo "$bad"; return 1; }
  ! ls /var/lib/dpkg/info/raziz.* >/dev/null 2>&1 || { echo "dpkg still keeps: $(ls /var/lib/dpkg/info/raziz.*)"; return 1; }
}

# The zip's raziz-render.exe, run under wine in a prefix of its own (a console program: no display).
zip_render_works() {
  local folder=$1 prefix=$2 out wav
  export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$folder/raziz-render.exe" ] || { echo "no raziz-render.exe in the zip: $(ls "$folder" | xargs)"; return 1; }
  out=$(cd "$folder" && env -u DISPLAY wine raziz-render.exe --version 2>/dev/null | tr -d '\r')
  grep -qx 'raziz-render [0-9][0-9.]*' <<<"$out" || { echo "--version said: $out"; return 1; }
  wav=$prefix/tone.wav
  (cd "$folder" && env -u DISPLAY wine raziz-render.exe --seconds 0.5 --tone 1000:sine:0.5 --wav "Z:${wav//\//\\}") ||
    { echo "raziz-render.exe failed"; return 1; }
  [ "$(head -c 4 "$wav")" = RIFF ] && [ "$(stat -c %s "$wav")" -eq $((58 + 24000 * 8)) ] ||
    { echo "tone.wav: $(file -b "$wav" 2>&1), $(stat -c %s "$wav" 2>&1) bytes"; return 1; }
  wineserver -k 2>/dev/null
  echo "$out; 0.5 s at 48 kHz: $(stat -c %s "$wav") bytes"
}

package_cleanup() {
  [ "$DEB_INSTALLED_HERE" -eq 1 ] && dpkg_waiting -r raziz >/dev/null
  return 0
}

# PROGRAM started from another folder on a private desktop and sound server, through the end-to-end
# scenario's start-up, lamp and 1000 Hz band checks: its window shows the nine lamps green, and the pressed
# band is heard alone with its lamp red. DESKTOP is x11 for a Linux program, wine for raziz.exe.
program_cell() {
  local name=$1 desktop=$2 program=$3 cell=$4 sound=pulseaudio out rc
  command -v pulseaudio >/dev/null || sound=pipewire
  out=$(scripts/e2e --desktop "$desktop" --sound "$sound" --program "$program" --cell "$cell" \
                    --only silent_and_green band_3 2>&1)
  rc=$?
  if grep -q '^cell .* left out: ' <<<"$out"; then
    left_out "$name: $(sed -n 's/^cell .* left out: //p' <<<"$out")"
  elif [ $rc -eq 0 ] && grep -q '^ok ' <<<"$out" && ! grep -q '^-- ' <<<"$out"; then
    PACKAGES_PASSED=$((PACKAGES_PASSED + 1))
    echo "ok    $name"
  else
    PACKAGES_FAILED=$((PACKAGES_FAILED + 1))
    echo "FAIL  $name"
    sed 's/^/      /' <<<"$out"
  fi
}
