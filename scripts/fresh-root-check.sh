#!/usr/bin/env bash
# The package on a fresh Debian 12 root, as a shop's PC gets it (run as root; fetches a whole
# Debian root, so CI does not run it):
#   scripts/fresh-root-check.sh [FOLDER]
# Builds the package (scripts/package.sh), makes a root with mmdebstrap --variant=apt bookworm,
# installs the package there with apt-get and shows that nothing of the build came in; then, as
# the user "shop" under Xvfb and a window manager, starts the program by its desktop entry's Exec
# line: the splash and the first-run box (screenshots), the clip during a backup, a sale's printed
# list as a PDF without a printer and through CUPS to a printer-driver-cups-pdf queue; removes and
# purges the package and compares the shop's files; starts on an earlier format's data file
# (converted once) and on a later one's (refused at the start). The windows are driven from inside
# the unchanged program by tests/package/WindowDriver.cpp, loaded with LD_PRELOAD. The log and
# the screenshots stay in FOLDER (default: a new folder under /tmp); the root is removed at the end
# unless KEEP_ROOT=1. Ends with "fresh-root check: passed" or the first check that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
[ "$(id -u)" -eq 0 ] || { echo "run as root (mmdebstrap and chroot)"; exit 1; }
out=${1:-$(mktemp -d /tmp/memberstore-fresh-root.XXXXXX)}
mkdir -p "$out/shots"
out=$(cd "$out" && pwd)
root="$out/root"
log="$out/log.txt"
: >"$log"
exec > >(tee -a "$log") 2>&1

step() { printf '\n== %s\n' "$*"; }
fail() {
  echo "FAILED: $*"
  exit 1
}
mounted=()
cleanup() {
  set +e
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  chroot "$root" /bin/sh -c 'pkill -x openbox; pkill -x cupsd; pkill -x Xvfb' 2>/dev/null
  sleep 1
  cp -r "$root/home/shop/shots/." "$out/shots/" 2>/dev/null
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}"; done
  [ "${KEEP_ROOT:-0}" = 1 ] || rm -rf "$root"
}
trap cleanup EXIT

step "building the package and the test tools on this machine"
command -v mmdebstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap >/dev/null
deb=$(scripts/package.sh | tail -n1)
scripts/build.sh memberstore_window_driver package_shop_files >/dev/null
driver="$src/build/tests/package/libmemberstore_window_driver.so"
shopfiles="$src/build/tests/package/package_shop_files"
echo "package: $deb"

step "a fresh Debian 12 root (mmdebstrap --variant=apt bookworm)"
mmdebstrap --variant=apt --mode=root --quiet bookworm "$root" \
  "deb http://deb.debian.org/debian bookworm main" \
  "deb http://deb.debian.org/debian bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main"
for m in proc sys dev dev/pts; do
  mkdir -p "$root/$m"
  case $m in
  proc) mount -t proc proc "$root/proc" ;;
  sys) mount -t sysfs sys "$root/sys" ;;
  *) mount --bind "/$m" "$root/$m" ;;
  esac
  mounted+=("$root/$m")
done
inroot() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# mmdebstrap leaves no package lists behind.
inroot apt-get update -q >"$out/apt-update.txt" 2>&1 || { cat "$out/apt-update.txt"; fail "apt-get update"; }
inroot dpkg-query -W -f '${Package}\n' | sort >"$out/packages-before.txt"
usr_before=$(du -sm "$root/usr" | cut -f1)

step "apt-get install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
inroot /bin/sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")" >"$out/apt-install.txt" 2>&1 ||
  { cat "$out/apt-install.txt"; fail "apt-get install"; }
tail -n 3 "$out/apt-install.txt"
inroot dpkg-query -W -f '${Package}\n' | sort >"$out/packages-after.txt"
comm -13 "$out/packages-before.txt" "$out/packages-after.txt" >"$out/packages-added.txt"
usr_after=$(du -sm "$root/usr" | cut -f1)
echo "packages added: $(wc -l <"$out/packages-added.txt") (list in packages-added.txt); /usr from ${usr_before} MB to ${usr_after} MB"
grep -E -- '-dev$|^(gcc|g\+\+|cpp|clang|cmake|ninja-build|build-essential|make|pkg-config|binutils|libgtest|googletest|libgmock|libbenchmark|xvfb)(-[0-9.]+)?$|^(gcc|cpp|g\+\+)-[0-9]+' \
  "$out/packages-added.txt" && fail "something of the build came in"
echo "no compiler, no -dev package, no test framework among them"
for p in memberstore fonts-arphic-uming fonts-wqy-zenhei qt6-translations-l10n libqt6gui6; do
  grep -qx "$p" "$out/packages-added.txt" || fail "$p was not installed"
done
[ -x "$root/usr/bin/memberstore" ] || fail "no /usr/bin/memberstore"
[ -f "$root/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqxcb.so" ] || fail "no xcb platform plugin"
ls "$root/usr/share/qt6/translations/qtbase_zh_CN.qm" >/dev/null || fail "no Qt Chinese translations"

step "the desktop's tools for the check (after the package, so they count for nothing above)"
inroot apt-get install -y -q --no-install-recommends xvfb xauth openbox cups printer-driver-cups-pdf \
  >"$out/apt-tools.txt" 2>&1 || { cat "$out/apt-tools.txt"; fail "installing the check's tools"; }
inroot useradd -m -s /bin/bash shop
inroot useradd -m -s /bin/bash upgrade
cp "$driver" "$root/usr/local/lib/window-driver.so"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/memberstore.desktop")
echo "desktop entry's Exec line: $exec_line"
inroot /bin/sh -c 'Xvfb :7 -screen 0 1024x768x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &'
for _ in $(seq 50); do [ -e "$root/tmp/.X11-unix/X7" ] && break; sleep 0.2; done
[ -e "$root/tmp/.X11-unix/X7" ] || fail "Xvfb did not start"
inroot /bin/sh -c 'DISPLAY=:7 openbox >/tmp/openbox.log 2>&1 &'
sleep 2

# Runs the desktop entry's Exec line as USER under the driver's steps (standard input); the
# driver's report goes to the log and to $out/NAME.txt.
run_program() {
  local user=$1 name=$2 status=0
  local steps="/tmp/steps-$name"
  cat >"$root$steps"
  chmod 644 "$root$steps"
  local uid
  uid=$(inroot id -u "$user")
  inroot /bin/sh -c "mkdir -p /run/user/$uid && chown $user /run/user/$uid && chmod 700 /run/user/$uid"
  chroot --userspec="$user:$user" "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME="/home/$user" USER="$user" \
    LANG=C.UTF-8 DISPLAY=:7 XDG_RUNTIME_DIR="/run/user/$uid" \
    LD_PRELOAD=/usr/local/lib/window-driver.so MEMBERSTORE_DRIVER="$steps" \
    timeout 180 /bin/sh -c "cd /home/$user && exec $exec_line" >"$out/$name.txt" 2>"$out/$name.err" || status=$?
  grep -v '^qt\.\|This plugin' "$out/$name.txt" || true
  return $status
}
shots=/home/shop/shots
inroot runuser -u shop -- mkdir -p "$shots"

step "first start: the splash, the first-run box, the clip during a backup"
run_program shop first-start <<EOF || fail "the first start (see first-start.err)"
window frmSplash
pause 500
shot $shots/1-splash.png
texts frmSplash
box show 初次登录使用本系统
pause 500
shot $shots/2-first-run-box.png
box ok 初次登录使用本系统
window FrmKvyj
close FrmKvyj
trigger XtwhData
window Frmcopy
click Frmcopy/CmdPath
pause 1000
shot $shots/3-file-dialog-in-chinese.png
file-dialog /home/shop/店里的备份.mdb
click Frmcopy/Cmdcopy
clip Frmcopy/Aniplay
shot $shots/4-backup-clip.png
file /home/shop/店里的备份.mdb
end
EOF
grep -q '^texts frmSplash: .*lblProductName=Korvan会员商店管理系统' "$out/first-start.txt" || fail "splash"
grep -q '^clip .*: gif, [0-9]* frames' "$out/first-start.txt" || fail "the clip did not play"
[ -f "$root/home/shop/店里的备份.mdb.key" ] || fail "no key file beside the backup"

# The shop's details, a user, a member, goods and staff for a sale, under the shop's own key.
data="$root/home/shop/.local/share/memberstore/c/kvdata/tolv6.mdb"
key=$(cat "$root/home/shop/.config/memberstore/dbkey")
seed=$(mktemp -d)
MEMBERSTORE_DRIVE_C="$seed/c" MEMBERSTORE_DB_KEY="$key" "$shopfiles" shop
install -o "$(inroot id -u shop)" -g "$(inroot id -g shop)" -m 600 "$seed/c/kvdata/tolv6.mdb" "$data"
rm -rf "$seed"

sale_steps() {
  cat <<EOF
window frmLogin
choose frmLogin/Cboyhmc 店长
type frmLogin/Txtpass 1234
click frmLogin/cmdOK
trigger ZldlXs
window FrmHwxs
enter FrmHwxs/CboHybm M0001
enter FrmHwxs/CboHwbm G0001
enter FrmHwxs/CboJbbm S0001
enter FrmHwxs/TxtXsdj 3
enter FrmHwxs/TxtXssl 2
click FrmHwxs/CmdSave
box yes 货物与收款相符吗
box yes 打印销售清单
EOF
}

step "a sale's printed list without a printer: a PDF in the report folder"
{
  sale_steps
  echo "box show 没有找到打印机"
  echo "shot $shots/5-sale-printed-as-pdf.png"
  echo "box ok 没有找到打印机"
  echo "end"
} | run_program shop sale-pdf || fail "the sale without a printer (see sale-pdf.err)"
reports="$root/home/shop/.local/share/memberstore/c/kvdata/统计信息"
pdf=$(find "$reports" -name '*.pdf' | head -n1)
[ -n "$pdf" ] || fail "no PDF in the report folder"
head -c 5 "$pdf" | grep -q '%PDF-' || fail "$pdf is no PDF"
cp "$pdf" "$out/sale-list.pdf"
echo "written: ${pdf#"$root"}"

step "the same through CUPS to the default printer, a printer-driver-cups-pdf queue"
inroot /bin/sh -c 'mkdir -p /run/cups && /usr/sbin/cupsd'
for _ in $(seq 50); do inroot lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.2; done
inroot lpadmin -p CUPS-PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
inroot lpadmin -d CUPS-PDF
inroot lpstat -d
{
  sale_steps
  echo "pause 3000"
  echo "end"
} | run_program shop sale-cups || fail "the sale through CUPS (see sale-cups.err)"
for _ in $(seq 100); do inroot lpstat -W completed -o CUPS-PDF 2>/dev/null | grep -q . && break; sleep 0.3; done
echo "completed jobs of the queue:"
inroot lpstat -W completed -o CUPS-PDF | tee "$out/cups-jobs.txt"
grep -q '^CUPS-PDF-[0-9]* *shop ' "$out/cups-jobs.txt" || fail "the queue shows no job of the shop"
for _ in $(seq 50); do cups_pdf=$(find "$root/home/shop/PDF" "$root/var/spool/cups-pdf" -name '*.pdf' 2>/dev/null | head -n1); [ -n "$cups_pdf" ] && break; sleep 0.3; done
[ -n "$cups_pdf" ] || fail "cups-pdf wrote no file"
cp "$cups_pdf" "$out/sale-list-cups.pdf"
echo "cups-pdf wrote: ${cups_pdf#"$root"}"
inroot /bin/sh -c 'pkill -x cupsd' || true

step "apt-get remove and purge leave the shop's files"
shop_files() { (cd "$root/home/shop" && find . -path ./PDF -prune -o -path ./shots -prune -o -type f -print0 | sort -z | xargs -0 sha256sum); }
shop_files >"$out/shop-files-before.txt"
cat "$out/shop-files-before.txt"
grep -q 'kvdata/tolv6.mdb$' "$out/shop-files-before.txt" && grep -q 'memberstore/dbkey$' "$out/shop-files-before.txt" &&
  grep -q '店里的备份.mdb$' "$out/shop-files-before.txt" && grep -q '统计信息/.*\.pdf$' "$out/shop-files-before.txt" ||
  fail "the shop's files are not all there before the removal"
inroot apt-get remove -y -q memberstore >"$out/apt-remove.txt" 2>&1 || fail "apt-get remove"
[ ! -e "$root/usr/bin/memberstore" ] || fail "remove left the program"
shop_files | diff -u "$out/shop-files-before.txt" - || fail "remove changed the shop's files"
echo "after remove: the program is gone, the shop's files are as they were"
inroot /bin/sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")" >"$out/apt-reinstall.txt" 2>&1 || fail "reinstall"
[ -x "$root/usr/bin/memberstore" ] || fail "the reinstall brought no program"
inroot apt-get purge -y -q memberstore >"$out/apt-purge.txt" 2>&1 || fail "apt-get purge"
inroot dpkg -s memberstore >/dev/null 2>&1 && fail "purge left the package"
[ ! -e "$root/usr/bin/memberstore" ] && [ ! -e "$root/usr/share/applications/memberstore.desktop" ] ||
  fail "purge left the program's files"
shop_files | diff -u "$out/shop-files-before.txt" - || fail "purge changed the shop's files"
echo "after install again and purge: the package is gone, the shop's files are as they were"

step "this build installed over an earlier build's data file converts it once"
inroot /bin/sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")" >"$out/apt-install-again.txt" 2>&1 || fail "reinstall"
updata="$root/home/upgrade/.local/share/memberstore/c"
upkey=earlier-build-key-0123
seed=$(mktemp -d)
MEMBERSTORE_DRIVE_C="$seed/c" MEMBERSTORE_DB_KEY="$upkey" "$shopfiles" earlier
upuid=$(inroot id -u upgrade)
install -d -o "$upuid" -g "$upuid" -m 700 "$root/home/upgrade/.local" "$root/home/upgrade/.local/share" \
  "$root/home/upgrade/.local/share/memberstore" "$updata" "$updata/kvdata" "$root/home/upgrade/.config" \
  "$root/home/upgrade/.config/memberstore"
install -o "$upuid" -g "$upuid" -m 600 "$seed/c/kvdata/tolv6.mdb" "$updata/kvdata/tolv6.mdb"
printf '%s\n' "$upkey" >"$seed/dbkey"
install -o "$upuid" -g "$upuid" -m 600 "$seed/dbkey" "$root/home/upgrade/.config/memberstore/dbkey"
format() { MEMBERSTORE_DRIVE_C="$updata" MEMBERSTORE_DB_KEY="$upkey" "$shopfiles" format | tr '\n' ' '; }
echo "before the first start: $(format)"
format | grep -q '^not current' || fail "the earlier file reads as current"
for n in 1 2; do
  run_program upgrade "upgrade-start-$n" <<EOF || fail "start $n on the earlier file"
window frmSplash
box ok 初次登录使用本系统
end
EOF
  echo "after start $n: $(format)"
  format | grep -q '^current members: HY000001 $' || fail "start $n did not leave the file converted with its member"
done
rm -rf "$seed"

step "a later build's data file: the start says so and ends"
rm -f "$updata/kvdata/tolv6.mdb"
seed=$(mktemp -d)
MEMBERSTORE_DRIVE_C="$seed/c" MEMBERSTORE_DB_KEY="$upkey" "$shopfiles" later
install -o "$upuid" -g "$upuid" -m 600 "$seed/c/kvdata/tolv6.mdb" "$updata/kvdata/tolv6.mdb"
rm -rf "$seed"
sum_before=$(sha256sum <"$updata/kvdata/tolv6.mdb")
status=0
run_program upgrade later-file <<EOF || status=$?
box ok 较新的版本建立的
window MdiFkvhy
end
EOF
grep -q '^box: 错误号码： 3343\\n错误内容：数据库文件是本系统较新的版本建立的' "$out/later-file.txt" || fail "no box on the later file"
grep -q '^ok window MdiFkvhy' "$out/later-file.txt" && fail "the program went on past the box"
[ $status -ne 3 ] && [ $status -ne 124 ] || fail "the program did not end after the box (status $status)"
[ "$(sha256sum <"$updata/kvdata/tolv6.mdb")" = "$sum_before" ] || fail "the later file was changed"
echo "the program ended after the box (status $status), the file unchanged"

step "fresh-root check: passed (log and screenshots in $out)"
