#!/usr/bin/env bash
# Run as root in a checkout that another user owns, the commands that install and build install
# as root and build, test and play as the checkout's owner: with the owner's group and groups,
# in the owner's own session (HOME, USER and LOGNAME, their runtime folder where there is one,
# an X authority file only where it is theirs), so that every file they leave in it is the
# owner's (a build folder or save file of root's stops the owner's next build and save) and
# nothing of root's session reaches them. A build/ that an earlier run as root left is given
# back to the owner. In a checkout of root's, all of it runs as root, as in CI.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "needs root, to run the commands as root in a checkout of another user's"
  exit 77
fi
# A /run of the test's own, in a mount namespace of its own where the system allows one, so that
# a case can make an owner's runtime folder /run/user/ID and leave none behind.
if [ "${2:-}" != --private-run ] && unshare --mount true 2>/dev/null; then
  exec unshare --mount bash "$0" "$1" --private-run
fi
private_run=false
if [ "${2:-}" = --private-run ] && mount -t tmpfs -o mode=755 tilefall-test-run /run; then
  mkdir /run/user
  private_run=true
else
  echo "no mount namespace here: no case makes an owner's runtime folder"
fi
. "$(dirname "$0")/stand-in-checkout.sh" "$1"

# An account whose group is another id than its own (sync on Debian), and an id with no account
# (the checkout's group serves) whose checkout has a group of another id.
other_group=$(getent passwd | awk -F: '$3 != 0 && $3 != $4 { print $3 ":" $4; exit }')
if [ -z "$other_group" ]; then
  echo "found no account whose group is another id than its own"
  exit 1
fi
no_account=50000
while getent passwd "$no_account" >/dev/null; do no_account=$((no_account + 1)); done

# Each case: the checkout's owner and group; whether the owner has a runtime folder (made, else
# none); whose X authority file XAUTHORITY names (root's or the owner's); what an earlier run
# as root left in the checkout (a build/ with its cache and a save file, or nothing).
cases=(
  "65534:65534 none root nothing"
  "$other_group made owner nothing"
  "$no_account:$((no_account + 1)) made root nothing"
  "65534:65534 none root build"
  "0:0 none root nothing"
)

# Root's session, as the commands are started in it.
root_session=(HOME=/root USER=root LOGNAME=root XDG_RUNTIME_DIR=/run/user/0
  XAUTHORITY="$work/root-xauthority")
touch "$work/root-xauthority"
chmod 600 "$work/root-xauthority"
# WHO as stand-ins/stand-in-log writes it, for each owner: root's own session for root.
expected_who() {
  local owner=$1 group=$2 xauthority=$3 name home groups runtime
  if [ "$owner" -eq 0 ]; then
    env "${root_session[@]}" STAND_IN_LOG=/dev/stdout stand-in-log probe | cut -d'|' -f2
    return
  fi
  if account=$(getent passwd "$owner"); then
    IFS=: read -r name _ _ _ _ home _ <<<"$account"
    groups=$(id -G "$name" | tr ' ' '\n' | sort -n | paste -sd, -)
  else
    name=$owner home=/nonexistent groups=
  fi
  runtime='(unset)'
  if [ -d "/run/user/$owner" ]; then runtime=/run/user/$owner; fi
  if [ "$xauthority" = root ]; then xauthority='(unset)'; else xauthority=$work/owner-xauthority; fi
  echo "uid=$owner gid=$group groups=$groups HOME=$home USER=$name LOGNAME=$name" \
    "XDG_RUNTIME_DIR=$runtime XAUTHORITY=$xauthority"
}

failed=0
for script in play.sh test.sh bench-window.sh; do
  for case_line in "${cases[@]}"; do
    read -r owner_and_group runtime xauthority earlier <<<"$case_line"
    owner=${owner_and_group%:*}
    group=${owner_and_group#*:}
    case_name="$script as root in a checkout of $owner_and_group ($case_line)"
    new_checkout
    chown -R "$owner:$group" "$checkout"
    if [ "$earlier" = build ]; then
      mkdir -p "$checkout/build/run/data"
      echo CMAKE_BUILD_TYPE:STRING=Release >"$checkout/build/CMakeCache.txt"
      echo "root's" >"$checkout/build/run/data/saves.tss"
    fi
    if $private_run; then
      rm -rf /run/user/*
      if [ "$runtime" = made ]; then
        mkdir -m 700 "/run/user/$owner"
        chown "$owner:$group" "/run/user/$owner"
      fi
    fi
    if [ "$xauthority" = owner ]; then
      install -m 600 -o "$owner" -g "$group" /dev/null "$work/owner-xauthority"
      session=("${root_session[@]}" XAUTHORITY="$work/owner-xauthority")
    else
      session=("${root_session[@]}")
    fi
    if ! output=$(env "${session[@]}" bash "$checkout/scripts/$script" 2>&1); then
      echo "$case_name failed: $output"
      failed=1
      continue
    fi

    installs=$(grep '^apt-get|' "$STAND_IN_LOG" || true)
    if [ -z "$installs" ] || grep -qv '^apt-get|uid=0 ' <<<"$installs"; then
      echo "$case_name: the packages were not installed as root:"
      echo "$installs"
      failed=1
    fi
    who=$(expected_who "$owner" "$group" "$xauthority")
    builds=$(grep -E '^(cmake|ctest|python3|Tilefall2)\|' "$STAND_IN_LOG" || true)
    if [ -z "$builds" ] || grep -qvF "|$who|" <<<"$builds"; then
      echo "$case_name: not every build step ran as $who:"
      echo "$builds"
      failed=1
    fi
    strays=$(find "$checkout" \( ! -user "$owner" -o ! -group "$group" \) -printf '%u:%g %p\n')
    if [ -n "$strays" ]; then
      echo "$case_name left files that are not the owner's and the group's:"
      echo "$strays"
      failed=1
    fi
  done
done
if [ "$failed" -eq 0 ]; then
  echo "installed as root; built, tested and played as each checkout's owner, in their session"
fi
exit "$failed"
