# The i386 root in which the library is built and tested for i386 and the 16-bit programs run under
# 32-bit Wine: a Debian system of its own, made with mmdebstrap from the Debian source this
# machine's apt uses, so that the host's own packages stay as they are (no foreign architecture,
# no upgrade). Source it, after setup.sh; then
#   mervant_i386_root      makes the root when it is missing or its package list changed, and
#                          sets MERVANT_I386_ROOT to its folder
#   mervant_in_i386_root COMMAND...
#                          runs COMMAND as root inside it (bash -c), with the source tree at /src,
#                          /proc and /dev mounted for the run and unmounted after, also on failure
# The root lives in ${XDG_CACHE_HOME:-$HOME/.cache}/mervant/i386-root and is reused between runs.

# What the root holds: 32-bit Wine with its tools and headers, the assembler for the 16-bit test
# programs, the library's build and test packages, and an X server with its tools for the windows
# (twm draws the title bars on the picture of the windowed program).
MERVANT_I386_PACKAGES=(wine wine32 libwine-dev wine32-tools nasm
                       "${MERVANT_BUILD_PACKAGES[@]}" "${MERVANT_PACKAGE_PACKAGES[@]}"
                       "${MERVANT_WINDOW_TEST_PACKAGES[@]}" imagemagick twm xfonts-base)

# The host's active Debian sources, as one-line entries, read from its apt configuration now.
mervant_host_debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && grep -E '^[[:space:]]*deb[[:space:]]' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas: one "deb URI SUITE COMPONENTS" line for each URI and suite of a stanza.
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && enabled != "no")
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++)
            print "deb" (signed != "" ? " [signed-by=" signed "]" : "") " " uri[u] " " suite[s] " " components
        types = ""; nu = 0; ns = 0; components = ""; signed = ""; enabled = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        if (key == "types") types = $0
        else if (key == "uris") nu = split($0, uri, " ")
        else if (key == "suites") ns = split($0, suite, " ")
        else if (key == "components") components = $0
        else if (key == "signed-by") signed = $0
        else if (key == "enabled") enabled = tolower($0)
      }
      END { flush() }' "$file"
  done
}

mervant_i386_root() {
  local cache="${XDG_CACHE_HOME:-$HOME/.cache}/mervant"
  MERVANT_I386_ROOT="$cache/i386-root"
  if [ "$(id -u)" -ne 0 ]; then
    echo "i386 root: making and entering it needs root (chroot, mount)" >&2
    return 1
  fi
  mkdir -p "$cache"
  # One run at a time makes or enters the root (two runs would mount over each other's /src).
  { flock 9 && mervant_make_i386_root; } 9>"$MERVANT_I386_ROOT.lock"
}

mervant_make_i386_root() {
  local cache="${MERVANT_I386_ROOT%/*}"
  local wanted
  wanted="$(printf '%s\n' "${MERVANT_I386_PACKAGES[@]}" | sort -u | tr '\n' ' ')"
  local stamp="$MERVANT_I386_ROOT/etc/mervant-packages"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    return 0
  fi
  mervant_i386_leave_mounts
  local missing=()
  local package
  for package in "${MERVANT_I386_HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    # Without its recommends, which would upgrade the host's passwd.
    echo "setup: installing ${missing[*]}" >&2
    apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
      "${missing[@]}" >&2
  fi
  local sources
  sources="$(mervant_host_debian_sources)"
  if [ -z "$sources" ]; then
    echo "i386 root: this machine's apt names no Debian source" >&2
    return 1
  fi
  local codename
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  echo "i386 root: making $MERVANT_I386_ROOT (a few minutes)" >&2
  rm -rf "$MERVANT_I386_ROOT.new"
  local log="$cache/i386-root.log"
  # The host's sources may be a fixed snapshot whose Release files are past their date.
  if ! printf '%s\n' "$sources" | mmdebstrap --variant=apt --architectures=i386 \
      --aptopt='Acquire::Check-Valid-Until "false"' --aptopt='APT::Install-Recommends "false"' \
      --include="$(printf '%s\n' "${MERVANT_I386_PACKAGES[@]}" | sort -u | paste -sd,)" \
      "$codename" "$MERVANT_I386_ROOT.new" - >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    rm -rf "$MERVANT_I386_ROOT.new"
    return 1
  fi
  printf '%s' "$wanted" >"$MERVANT_I386_ROOT.new/etc/mervant-packages"
  rm -rf "$MERVANT_I386_ROOT"
  mv "$MERVANT_I386_ROOT.new" "$MERVANT_I386_ROOT"
}

# Unmounts whatever a run left mounted in the root (a run killed before its own clean-up).
mervant_i386_leave_mounts() {
  local mount_point
  for mount_point in src dev proc; do
    if mountpoint -q "$MERVANT_I386_ROOT/$mount_point" 2>/dev/null; then
      umount -R "$MERVANT_I386_ROOT/$mount_point" 2>/dev/null || umount -lR "$MERVANT_I386_ROOT/$mount_point"
    fi
  done
}

mervant_in_i386_root() {
  local root="$MERVANT_I386_ROOT"
  (
    flock 9
    trap mervant_i386_leave_mounts EXIT
    mkdir -p "$root/src" "$root/proc" "$root/dev"
    mount -t proc proc "$root/proc"
    # /dev with its submounts (/dev/shm for Wine, /dev/pts for the terminal tests), not
    # propagating an unmount back to the host's.
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    mount --bind "$MERVANT_ROOT" "$root/src"
    # setarch: uname, and so CMake, say i686 inside.
    setarch i686 chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/lib/wine \
      LANG=C.UTF-8 TERM="${TERM:-dumb}" CI="${CI:-}" /bin/bash -c "$*" 9>&-
  ) 9>"$root.lock"
}
