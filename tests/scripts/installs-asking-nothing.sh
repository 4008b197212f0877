#!/usr/bin/env bash
# The commands install packages with DEBIAN_FRONTEND=noninteractive at apt-get, so that debconf
# asks nothing and needs no terminal: where root runs them, and where a user runs them and sudo
# does the installing, though sudo passes on none of the caller's environment. The user calls
# sudo for the installation alone.
set -euo pipefail
. "$(dirname "$0")/stand-in-checkout.sh" "$1"
unset DEBIAN_FRONTEND

# The user: the test's own, or nobody where the test runs as root.
if [ "$(id -u)" -eq 0 ]; then
  callers=(root nobody)
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  callers=(user)
  as_user=()
  echo "root's case needs root: the user's alone"
fi

failed=0
for script in play.sh test.sh; do
  for caller in "${callers[@]}"; do
    case_name="$script run by $caller"
    new_checkout
    as_caller=()
    if [ "$caller" != root ]; then
      as_caller=("${as_user[@]}")
      chown -R "$("${as_caller[@]}" id -u):$("${as_caller[@]}" id -g)" "$checkout"
    fi
    if ! output=$("${as_caller[@]}" bash "$checkout/scripts/$script" 2>&1); then
      echo "$case_name failed: $output"
      failed=1
      continue
    fi
    installs=$(grep '^apt-get|' "$STAND_IN_LOG" || true)
    if [ -z "$installs" ] || grep -qv '|DEBIAN_FRONTEND=noninteractive|' <<<"$installs"; then
      echo "$case_name: apt-get ran without DEBIAN_FRONTEND=noninteractive:"
      echo "$installs"
      failed=1
    fi
    # What each call of sudo ran, as apt-get's arguments: those of every apt-get call and no
    # other for the user, none for root (who may have no sudo).
    through_sudo=$(grep '^sudo|' "$STAND_IN_LOG" | cut -d'|' -f4 |
      sed -E 's/^([A-Za-z_][A-Za-z0-9_]*=[^ ]* )*apt-get( |$)//' || true)
    expected=
    if [ "$caller" != root ]; then expected=$(cut -d'|' -f4 <<<"$installs"); fi
    if [ "$through_sudo" != "$expected" ]; then
      echo "$case_name: sudo ran otherwise than the installation alone:"
      grep -E '^(sudo|apt-get)\|' "$STAND_IN_LOG"
      failed=1
    fi
  done
done
if [ "$failed" -eq 0 ]; then
  echo "apt-get ran with DEBIAN_FRONTEND=noninteractive for ${callers[*]}"
fi
exit "$failed"
