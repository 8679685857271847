#!/usr/bin/env bash
# The Debian package's checks, one per call:
#   PackageTest.sh CHECK BUILD_DIR SOURCE_DIR [DRIVER]
#   build      CPack's DEB generator over the build tree makes build/deb/memberstore_<version>_amd64.deb
#   lintian    lintian finds no error, and each warning it gives is one the README lists
#   validate   desktop-file-validate and appstreamcli validate pass on the package's own files
#   contents   the package holds the expected files (expected-files.txt), the icons at their sizes,
#              and depends on what the program needs at run time and nothing of the build
#   installed  the tree `cmake --install` puts under a temporary root (DESTDIR) starts to the
#              splash, its first start shows the first-run box, and its backup window plays the clip
set -euo pipefail
check=$1 build=$2 source=$3 driver=${4:-}
here="$source/tests/package"
version=$(sed -n 's/^CPACK_PACKAGE_VERSION:.*=//p; s/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' \
  "$build/CPackConfig.cmake" | head -n1)
deb="$build/deb/memberstore_${version}_amd64.deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

need_deb() { [ -f "$deb" ] || fail "no package $deb (the check 'build' makes it)"; }

case "$check" in
build)
  rm -f "$deb"
  (cd "$build" && cpack --config CPackConfig.cmake >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
  [ -f "$deb" ] || { cat "$work/cpack.log"; fail "cpack made no $deb"; }
  echo "built $deb"
  ;;

lintian)
  need_deb
  lintian --pedantic -I "$deb" >"$work/lintian" 2>&1 || true
  cat "$work/lintian"
  grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"
  # Every warning left is explained in the README's list of them.
  listed=$(sed -n '/^### What lintian says/,/^## /p' "$source/README.md")
  for tag in $(sed -n 's/^W: memberstore: \([a-z0-9-]*\).*/\1/p' "$work/lintian" | sort -u); do
    grep -q "\`$tag\`" <<<"$listed" || fail "lintian's warning $tag is not listed in the README"
  done
  echo "no error; every warning listed"
  ;;

validate)
  need_deb
  dpkg-deb -x "$deb" "$work/root"
  desktop-file-validate "$work/root/usr/share/applications/memberstore.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml || fail "appstreamcli validate"
  # The entry starts the installed program under the main window's title, in the office menu.
  entry="$work/root/usr/share/applications/memberstore.desktop"
  title=$(grep -o 'setWindowTitle(QStringLiteral("[^"]*")' "$source/src/app/MdiFkvhy.cpp" | sed 's/.*("\(.*\)")/\1/')
  grep -qx "Name=$title" "$entry" || fail "the entry's name is not the main window's title $title"
  grep -qx 'Exec=memberstore' "$entry" || fail "the entry does not start memberstore"
  grep -qx 'Icon=memberstore' "$entry" || fail "the entry's icon is not memberstore"
  grep -q '^Categories=Office;' "$entry" || fail "the entry is not in the office menu"
  echo "desktop entry and metainfo valid"
  ;;

contents)
  need_deb
  dpkg-deb -c "$deb" | awk '{print $1, $2, $NF}' | sed 's| \./| /|; s|/$||' | sort -k3 >"$work/listed"
  diff -u "$here/expected-files.txt" "$work/listed" || fail "the package's files differ from expected-files.txt"
  dpkg-deb -x "$deb" "$work/root"
  for size in 16 32 48 64 128 256; do
    png="$work/root/usr/share/icons/hicolor/${size}x${size}/apps/memberstore.png"
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$dims" = "${size}x${size}" ] || fail "icon $size is $dims"
  done
  file "$work/root/usr/bin/memberstore" | grep -q ', stripped' || fail "the program is not stripped"
  zcat "$work/root/usr/share/man/zh_CN/man1/memberstore.1.gz" | grep -q 'MEMBERSTORE_DRIVE_D' || fail "man page"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  echo "Suggests: $(dpkg-deb -f "$deb" Suggests)"
  for p in fonts-arphic-uming fonts-wqy-zenhei qt6-translations-l10n libqt6widgets6 libqt6printsupport6 libsqlcipher0; do
    grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p"
  done
  names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
  grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang.*|cmake|ninja-build|build-essential|pkg-config|.*gtest.*|.*gmock.*|libbenchmark.*|sqlcipher)(-[0-9.]+)?$' \
    <<<"$names" && fail "Depends names something of the build"
  [ "$(dpkg-deb -f "$deb" Suggests)" = sqlcipher ] || fail "sqlcipher is not suggested"
  echo "files, icons and dependencies as expected"
  ;;

installed)
  [ -n "$driver" ] || fail "no window driver given"
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr --strip >/dev/null
  mkdir -p "$work/c" "$work/d" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  cat >"$work/steps" <<EOF
window frmSplash
texts frmSplash
box ok 初次登录使用本系统
window FrmKvyj
close FrmKvyj
trigger XtwhData
window Frmcopy
click Frmcopy/CmdPath
file-dialog $work/d/backup.mdb
click Frmcopy/Cmdcopy
clip Frmcopy/Aniplay
file $work/d/backup.mdb
end
EOF
  status=0
  env -i PATH=/usr/bin:/bin HOME="$work/d" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen MEMBERSTORE_DRIVE_C="$work/c" MEMBERSTORE_DRIVE_D="$work/d" \
    LD_PRELOAD="$driver" MEMBERSTORE_DRIVER="$work/steps" \
    timeout 120 "$work/root/usr/bin/memberstore" >"$work/out" 2>"$work/err" || status=$?
  cat "$work/out"
  [ $status -eq 0 ] || { cat "$work/err"; fail "the installed program under the driver ended with $status"; }
  grep -q '^texts frmSplash: .*lblProductName=Korvan会员商店管理系统' "$work/out" || fail "no title on the splash"
  grep -q "^texts frmSplash: .*lblVersion=${version%%.*}\." "$work/out" || fail "no version on the splash"
  grep -q '^box: 初次登录使用本系统，请先登录系统密码和用户基本情况' "$work/out" || fail "no first-run box"
  grep -qE '^clip .*working\.avi: gif, [0-9]+ frames' "$work/out" || fail "the backup window's clip did not play"
  [ -f "$work/c/kvdata/tolv6.mdb" ] || fail "no data file in c:\\kvdata"
  echo "the installed tree starts to the splash and plays the clip"
  ;;

*)
  fail "unknown check $check"
  ;;
esac
