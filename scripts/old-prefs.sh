# shellcheck shell=bash
# Sourced by the picture scripts: write_old_prefs DIR ENTRY... writes DIR/prefs.txt, an old
# preference file the game carries over into a new save at its first start. Each entry is
# "i key 5" for an integer or "s key text" for a string: what play would take long to earn.
write_old_prefs() {
  local dir=$1 entry kind key value
  shift
  {
    echo "# pitmaw preferences 1"
    for entry in "$@"; do
      read -r kind key value <<<"$entry"
      printf '%s\t%s\t%s\n' "$kind" "$key" "$value"
    done
  } >"$dir/prefs.txt"
}
