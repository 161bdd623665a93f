#!/bin/sh
# The Debian package that CPack makes from the install rules: its file list holds the
# programs, the units (with the installed path), the manual pages, the desktop entry and
# icon, and lintian (when installed) reports no error. Then cmake --install under a
# prefix: the installed morvek runs, and its units name it and pass
# systemd-analyze --user verify (where systemd-analyze works here).
#   deb_package_test.sh BUILD_DIR
set -u
build=$1
command -v dpkg-deb >/dev/null 2>&1 && command -v cpack >/dev/null 2>&1 ||
  { echo "dpkg-deb or cpack is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/morvek_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
status=0
for f in usr/bin/morvek usr/bin/quarn-sim usr/bin/qrz usr/bin/dde-send \
         usr/lib/systemd/user/morvek.service usr/lib/systemd/user/morvek-nightly.service \
         usr/lib/systemd/user/morvek-nightly.timer usr/lib/systemd/user/morvek-failure@.service \
         usr/share/applications/morvek.desktop \
         usr/share/icons/hicolor/48x48/apps/morvek.png usr/share/morvek/MORVEK.HLP \
         usr/share/man/man1/morvek.1.gz usr/share/man/man1/quarn-sim.1.gz \
         usr/share/man/man1/qrz.1.gz usr/share/doc/morvek/copyright; do
  grep -qx "\./$f" "$work/files" || { echo "missing from the package: $f"; status=1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = morvek ] || { echo "package name is not morvek"; status=1; }
dpkg-deb -f "$deb" Depends | grep -q libqt6widgets6 || { echo "no shlibs dependencies"; status=1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/user/morvek.service |
  grep -qx 'ExecStart=/usr/bin/morvek --headless' || { echo "unit without /usr/bin/morvek"; status=1; }
if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; status=1; }
else
  echo "lintian is not installed: the package is not checked"
fi
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
"$prefix/bin/morvek" --version | grep -q '^morvek ' || { echo "the installed morvek does not run"; status=1; }
units="$prefix/lib/systemd/user"
grep -qx "ExecStart=$prefix/bin/morvek --headless" "$units/morvek.service" ||
  { echo "morvek.service without $prefix/bin/morvek"; status=1; }
grep -qx "ExecStart=$prefix/bin/morvek -E --headless" "$units/morvek-nightly.service" ||
  { echo "morvek-nightly.service without $prefix/bin/morvek -E"; status=1; }
grep -qx "ExecStart=$prefix/bin/morvek --headless --mail-report" "$units/morvek-failure@.service" ||
  { echo "morvek-failure@.service without $prefix/bin/morvek --mail-report"; status=1; }
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir -m 700 "$work/run"
  printf '[Service]\nExecStart=/bin/true\n' >"$work/probe.service"
  if XDG_RUNTIME_DIR="$work/run" systemd-analyze --user verify "$work/probe.service" >/dev/null 2>&1; then
    # The template is verified as the instance the hook starts; the timer with its service.
    (cd "$units" && XDG_RUNTIME_DIR="$work/run" systemd-analyze --user verify --man=no \
      morvek.service morvek-nightly.service morvek-nightly.timer \
      "morvek-failure@morvek.service.service") || status=1
  else
    echo "systemd-analyze cannot verify units here: the unit is not checked"
  fi
fi
exit $status
